"""The speech WebSocket's route."""

from aiohttp import web

from .connection import Connection
from .web_json import Refusal

routes = web.RouteTableDef()


@routes.get("/api/ws")
async def speech(request):
    state = request.app["state"]
    account = state.accounts.of_bearer(request)
    if account is None:
        raise Refusal(403, "Invalid or expired token")

    socket = web.WebSocketResponse(autoclose=False, autoping=False, compress=False)
    await socket.prepare(request)
    connection = Connection(socket, request.transport, account.profile["email"], lambda: state.script)
    state.connections.append(connection)
    await connection.serve()
    return socket
