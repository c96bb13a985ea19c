"""The routes through which a test steers the server and reads back what it saw."""

import asyncio

from aiohttp import web

from .account_api import vocabulary_entries
from .script import Script, parse_steps
from .traffic import Override
from .web_json import Refusal, field, list_field, read_object, refuse_unknown_keys, reply

routes = web.RouteTableDef()


def _command(path):
    """Registers a POST route for a function of the state and the body; no result answers {}."""
    def register(command):
        async def handler(request):
            return reply(await command(request.app["state"], await read_object(request)) or {})
        routes.post(path)(handler)
        return command
    return register


@_command("/control/reset")
async def reset(state, _body):
    state.reset()


@_command("/control/account")
async def sign_in(state, body):
    refuse_unknown_keys(body, "email", "password")
    email, password = field(body, "email", str), field(body, "password", str, None)
    account = state.accounts.find(email) or state.accounts.create(email, None)
    if password:
        account.set_password(password)
    return state.accounts.sign_in(account)


@_command("/control/revoke")
async def revoke(state, body):
    refuse_unknown_keys(body, "access", "refresh")
    state.accounts.revoke(field(body, "access", bool, False), field(body, "refresh", bool, False))


@_command("/control/vocabulary")
async def change_vocabulary(state, body):
    refuse_unknown_keys(body, "email", "changes", "deleted_ids")
    account = state.accounts.find(field(body, "email", str))
    if account is None:
        raise Refusal(404, "No such account")
    for entry in vocabulary_entries(body, "changes"):
        account.vocabulary.put(entry)
    for entry_id in list_field(body, "deleted_ids", str, []):
        account.vocabulary.delete(entry_id)


@_command("/control/override")
async def override(state, body):
    state.traffic.overrides.append(Override(body))


@_command("/control/release")
async def release(state, _body):
    state.traffic.overrides.clear()
    state.traffic.release_stalled()


@_command("/control/speech/script")
async def set_script(state, body):
    state.script = Script(body)


@_command("/control/speech/run")
async def run_steps(state, body):
    refuse_unknown_keys(body, "steps", "connection")
    steps = parse_steps(body, "steps")
    index = field(body, "connection", int, None)
    connections = [connection for position, connection in enumerate(state.connections)
                   if connection.is_open and index in (None, position)]
    await asyncio.gather(*(connection.run(steps) for connection in connections))
    return {"connections": len(connections)}


@routes.get("/control/requests")
async def list_requests(request):
    return reply(request.app["state"].traffic.requests)


@routes.get("/control/speech/connections")
async def list_connections(request):
    return reply([connection.report() for connection in request.app["state"].connections])
