"""Puts the routes together, behind the request log and the overrides."""

from aiohttp import web

from . import account_api, control_api, speech_api
from .state import State
from .web_json import Refusal, reply

MAX_REQUEST_BYTES = 64 * 1024 * 1024


@web.middleware
async def _save_changes(request, handler):
    try:
        return await handler(request)
    finally:
        if request.method != "GET":
            request.app["state"].save()


@web.middleware
async def _observe_and_override(request, handler):
    if not request.path.startswith("/control/"):
        traffic = request.app["state"].traffic
        await traffic.record(request)
        response = await traffic.intercept(request)
        if response is not None:
            return response
    return await handler(request)


@web.middleware
async def _answer_refusals(request, handler):
    try:
        return await handler(request)
    except Refusal as refusal:
        return reply({"detail": refusal.detail}, refusal.status)


def create_app(options):
    app = web.Application(middlewares=[_save_changes, _observe_and_override, _answer_refusals],
                          client_max_size=MAX_REQUEST_BYTES)
    app["state"] = State(options)
    for api in (account_api, speech_api, control_api):
        app.add_routes(api.routes)
    return app
