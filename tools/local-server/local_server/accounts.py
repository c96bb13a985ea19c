"""Accounts and their opaque tokens."""

import hashlib
import hmac
import secrets
import uuid

from .vocabulary import Vocabulary

PREFERENCE_KEYS = ("preferred_ai_provider", "preferred_ai_model", "preferred_asr_provider")
_SCRYPT = {"n": 2**14, "r": 8, "p": 1}


def _token_key(token):
    # Only digests are kept, so the store file holds nothing that signs anyone in.
    return hashlib.sha256(token.encode()).hexdigest()


class Account:
    def __init__(self, email):
        self._salt = self._hash = None
        self.profile = {
            "id": str(uuid.uuid4()),
            "email": email,
            "nickname": None,
            "subscription_tier": "free",
        }
        self.preferences = dict.fromkeys(PREFERENCE_KEYS)
        self.vocabulary = Vocabulary()

    def set_password(self, password):
        self._salt = secrets.token_bytes(16)
        self._hash = self._digest(password)

    def has_password(self, password):
        return self._hash is not None and hmac.compare_digest(self._hash, self._digest(password))

    def record(self):
        return {
            "password": self._hash and {"salt": self._salt.hex(), "scrypt": self._hash.hex()},
            "profile": self.profile,
            "preferences": self.preferences,
            "vocabulary": self.vocabulary.record(),
        }

    @classmethod
    def from_record(cls, record):
        account = cls(record["profile"]["email"])
        if record["password"]:
            account._salt = bytes.fromhex(record["password"]["salt"])
            account._hash = bytes.fromhex(record["password"]["scrypt"])
        account.profile = record["profile"]
        account.preferences = record["preferences"]
        account.vocabulary = Vocabulary.from_record(record["vocabulary"])
        return account

    def _digest(self, password):
        return hashlib.scrypt(password.encode(), salt=self._salt, **_SCRYPT)


class Accounts:
    def __init__(self):
        self._by_email = {}
        self._by_access_token = {}
        self._by_refresh_token = {}

    def find(self, email):
        return self._by_email.get(email.strip())

    def create(self, email, password):
        email = email.strip()
        account = self._by_email[email] = Account(email)
        if password is not None:
            account.set_password(password)
        return account

    def sign_in(self, account):
        """Issues a new pair of tokens, in the form of a sign-in answer."""
        access_token = "access-" + secrets.token_hex(16)
        refresh_token = "refresh-" + secrets.token_hex(16)
        self._by_access_token[_token_key(access_token)] = account
        self._by_refresh_token[_token_key(refresh_token)] = account
        return {"access_token": access_token, "refresh_token": refresh_token, "user": account.profile}

    def of_bearer(self, request):
        """The account whose valid access token the request carries, or None."""
        scheme, _, token = request.headers.get("Authorization", "").partition(" ")
        return self._by_access_token.get(_token_key(token)) if scheme == "Bearer" else None

    def take_refresh_token(self, token):
        """The account of a valid refresh token, which is then used up; or None."""
        return self._by_refresh_token.pop(_token_key(token), None)

    def revoke(self, access, refresh):
        if access:
            self._by_access_token.clear()
        if refresh:
            self._by_refresh_token.clear()

    def record(self):
        emails = {id(account): email for email, account in self._by_email.items()}

        def owners(tokens):
            return {key: emails[id(account)] for key, account in tokens.items()}

        return {
            "accounts": [account.record() for account in self._by_email.values()],
            "access_tokens": owners(self._by_access_token),
            "refresh_tokens": owners(self._by_refresh_token),
        }

    @classmethod
    def from_record(cls, record):
        accounts = cls()
        for each in record["accounts"]:
            account = Account.from_record(each)
            accounts._by_email[account.profile["email"]] = account
        def accounts_of(owners):
            return {key: accounts._by_email[email] for key, email in owners.items()}

        accounts._by_access_token = accounts_of(record["access_tokens"])
        accounts._by_refresh_token = accounts_of(record["refresh_tokens"])
        return accounts
