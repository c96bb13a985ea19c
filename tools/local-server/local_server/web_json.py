"""JSON bodies in and out, and the refusals that checking them can end in."""

import base64
import json

from aiohttp import web

_REQUIRED = object()


class Refusal(Exception):
    """Ends a request with this status and the body {"detail": ...}."""

    def __init__(self, status, detail):
        super().__init__(detail)
        self.status = status
        self.detail = detail


def to_json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def to_base64(data):
    return base64.b64encode(data).decode()


def from_base64(text):
    try:
        return base64.b64decode(text, validate=True)
    except ValueError:
        raise Refusal(400, "Invalid base64") from None


def reply(value, status=200):
    return web.json_response(value, status=status, dumps=to_json)


async def read_object(request):
    """The request's JSON object; an empty body stands for an empty one."""
    try:
        body = json.loads(await request.read() or "{}")
    except ValueError:
        raise Refusal(400, "The body is not JSON") from None
    return checked(body, dict, "the body")


def checked(value, kind, name):
    if type(value) is not kind:
        raise Refusal(400, f"Expected {kind.__name__} for {name}")
    return value


def field(record, key, kind, default=_REQUIRED):
    """A member of the given type; with a default it may also be missing or null."""
    if record.get(key) is None and default is not _REQUIRED:
        return default
    return checked(record.get(key), kind, key)


def list_field(record, key, item_kind, default=_REQUIRED):
    return [checked(item, item_kind, f"each of {key}") for item in field(record, key, list, default)]


def refuse_unknown_keys(record, *known):
    if unknown := record.keys() - known:
        raise Refusal(400, f"Unknown keys: {', '.join(sorted(unknown))}")
