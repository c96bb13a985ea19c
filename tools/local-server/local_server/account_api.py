"""The account REST API."""

from datetime import datetime, timedelta, timezone

from aiohttp import web

from .accounts import PREFERENCE_KEYS
from .web_json import Refusal, field, list_field, read_object, reply

routes = web.RouteTableDef()

DAILY_LIMIT = 100
MONTHLY_LIMIT = 3000
MODELS = {
    "ai_providers": ["local"],
    "ai_models": {"local": ["local-small", "local-large"]},
    "default_ai_provider": "local",
    "default_ai_model": "local-small",
    "asr_providers": ["local"],
    "default_asr_provider": "local",
    "features": [],
}


def _accounts(request):
    return request.app["state"].accounts


def _signed_in(request):
    account = _accounts(request).of_bearer(request)
    if account is None:
        raise Refusal(401, "Invalid or expired token")
    return account


async def _read_credentials(request):
    body = await read_object(request)
    return field(body, "email", str), field(body, "password", str)


def vocabulary_entries(body, key):
    entries = list_field(body, key, dict, [])
    for entry in entries:
        field(entry, "id", str, None)
        field(entry, "term", str)
        field(entry, "category", str)
        field(entry, "enabled", bool)
    return entries


@routes.get("/api/health")
async def health(_request):
    return reply({"status": "ok"})


@routes.post("/api/auth/register")
async def register(request):
    email, password = await _read_credentials(request)
    accounts = _accounts(request)
    if accounts.find(email):
        raise Refusal(400, "Email already registered")
    return reply(accounts.sign_in(accounts.create(email, password)))


@routes.post("/api/auth/login")
async def login(request):
    email, password = await _read_credentials(request)
    account = _accounts(request).find(email)
    if account is None or not account.has_password(password):
        raise Refusal(401, "Incorrect email or password")
    return reply(_accounts(request).sign_in(account))


@routes.post("/api/auth/refresh")
async def refresh(request):
    token = field(await read_object(request), "refresh_token", str)
    account = _accounts(request).take_refresh_token(token)
    if account is None:
        raise Refusal(401, "Invalid refresh token")
    return reply(_accounts(request).sign_in(account))


@routes.get("/api/users/me")
async def profile(request):
    return reply(_signed_in(request).profile)


@routes.get("/api/users/me/quota")
async def quota(request):
    today = datetime.now(timezone.utc).replace(hour=0, minute=0, second=0, microsecond=0)
    next_month = (today.replace(day=1) + timedelta(days=31)).replace(day=1)
    return reply({
        "tier": _signed_in(request).profile["subscription_tier"],
        "daily_used": 0,
        "daily_limit": DAILY_LIMIT,
        "monthly_used": 0,
        "monthly_limit": MONTHLY_LIMIT,
        "daily_remaining": DAILY_LIMIT,
        "monthly_remaining": MONTHLY_LIMIT,
        "is_unlimited": False,
        "reset_daily_at": (today + timedelta(days=1)).isoformat(),
        "reset_monthly_at": next_month.isoformat(),
    })


@routes.get("/api/users/me/available-models")
async def available_models(request):
    return reply({"tier": _signed_in(request).profile["subscription_tier"], **MODELS})


@routes.get("/api/users/me/preferences")
async def preferences(request):
    return reply(_signed_in(request).preferences)


@routes.patch("/api/users/me/preferences")
async def update_preferences(request):
    account = _signed_in(request)
    body = await read_object(request)
    account.preferences.update(
        {key: field(body, key, str, None) for key in PREFERENCE_KEYS if key in body})
    return reply(account.preferences)


@routes.post("/api/vocabulary/sync")
async def sync_vocabulary(request):
    account = _signed_in(request)
    body = await read_object(request)
    return reply(account.vocabulary.sync(vocabulary_entries(body, "local_changes"),
                                         field(body, "last_sync_time", str, None)))
