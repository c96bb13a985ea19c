"""Accounts and their opaque tokens."""

import secrets
import uuid

from .vocabulary import Vocabulary

PREFERENCE_KEYS = ("preferred_ai_provider", "preferred_ai_model", "preferred_asr_provider")


class Account:
    def __init__(self, email, password):
        self.password = password
        self.profile = {
            "id": str(uuid.uuid4()),
            "email": email,
            "nickname": None,
            "subscription_tier": "free",
        }
        self.preferences = dict.fromkeys(PREFERENCE_KEYS)
        self.vocabulary = Vocabulary()


class Accounts:
    def __init__(self):
        self._by_email = {}
        self.by_access_token = {}
        self.by_refresh_token = {}

    def find(self, email):
        return self._by_email.get(email.strip())

    def create(self, email, password):
        email = email.strip()
        account = self._by_email[email] = Account(email, password)
        return account

    def sign_in(self, account):
        """Issues a new pair of tokens, in the form of a sign-in answer."""
        access_token = "access-" + secrets.token_hex(16)
        refresh_token = "refresh-" + secrets.token_hex(16)
        self.by_access_token[access_token] = account
        self.by_refresh_token[refresh_token] = account
        return {"access_token": access_token, "refresh_token": refresh_token, "user": account.profile}

    def of_bearer(self, request):
        """The account whose valid access token the request carries, or None."""
        scheme, _, token = request.headers.get("Authorization", "").partition(" ")
        return self.by_access_token.get(token) if scheme == "Bearer" else None
