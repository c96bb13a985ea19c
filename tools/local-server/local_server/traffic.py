"""The log of received requests, and the overrides that replace their answers."""

import asyncio

from aiohttp import web

from .web_json import Refusal, field, from_base64, refuse_unknown_keys


def _text(raw):
    return raw.decode(errors="replace")


class Override:
    def __init__(self, description):
        refuse_unknown_keys(description, "path", "method", "times", "stall", "drop",
                            "status", "headers", "body", "body_base64", "body_file")
        self.path = field(description, "path", str)
        self.method = field(description, "method", str, None)
        self.times = field(description, "times", int, float("inf"))
        self.stall = field(description, "stall", bool, False)
        self.drop = field(description, "drop", bool, False)
        self.status = field(description, "status", int, None)
        self.headers = field(description, "headers", dict, {})
        self.body = (field(description, "body", str, "").encode()
                     or from_base64(field(description, "body_base64", str, "")))
        self.body_file = field(description, "body_file", str, None)
        if not (self.stall or self.drop or self.status):
            raise Refusal(400, "An override needs status, stall or drop")

    def applies_to(self, request):
        return self.times > 0 and self.path == request.path and self.method in (None, request.method)

    def response(self):
        if self.body_file is not None:
            with open(self.body_file, "rb") as file:
                self.body = file.read()
        response = web.Response(status=self.status, body=self.body, headers=self.headers)
        if "Content-Length" in response.headers:
            response.force_close()  # The length may be a lie, to cut the body short.
        return response


class Traffic:
    def __init__(self):
        self.requests = []
        self.overrides = []
        self._stalled = []  # A future per held request: True to go on, False to drop it.

    async def record(self, request):
        body = await request.read() if request.body_exists else b""
        self.requests.append({
            "method": request.method,
            "path": request.raw_path,
            "headers": [[_text(name), _text(value)] for name, value in request.raw_headers],
            "body": _text(body),
            "client_port": request.transport and request.transport.get_extra_info("peername")[1],
        })

    async def intercept(self, request):
        """The overriding response, or None where the route itself is to answer."""
        override = next((each for each in self.overrides if each.applies_to(request)), None)
        if override is None:
            return None
        override.times -= 1
        released = await self._stall() if override.stall else True
        if request.transport is None:  # The client gave up waiting.
            return web.Response()
        if override.drop or not released:
            request.transport.abort()
            return web.Response()
        return override.response() if override.status else None

    def release_stalled(self):
        self._end_stalls(True)

    def drop_stalled(self):
        self._end_stalls(False)

    def _stall(self):
        self._stalled.append(asyncio.get_running_loop().create_future())
        return self._stalled[-1]

    def _end_stalls(self, released):
        for stall in self._stalled:
            if not stall.done():
                stall.set_result(released)
        self._stalled.clear()
