"""One speech connection: plays the script and records both directions."""

import asyncio
import contextlib
import struct
import time

from aiohttp import WSMsgType

from .protocol import HEADER, ProtocolChecker
from .web_json import to_base64


def _event(kind, **fields):
    return {"kind": kind, "time_ns": time.monotonic_ns(), **fields}


class Connection:
    def __init__(self, socket, transport, email, current_script):
        self._socket = socket
        self._transport = transport
        self._email = email
        self._current_script = current_script
        self._checker = ProtocolChecker()
        self._due_steps = asyncio.Queue()
        self._reading = asyncio.Event()
        self._reading.set()
        self._received = []
        self._sent = []
        self._ending = None
        self.is_open = True
        self.listener = None  # The recognition's, made at its first dictation here.

    def report(self):
        return {
            "email": self._email,
            "open": self.is_open,
            "ending": self._ending,
            "stalled": not self._reading.is_set(),
            "received": self._received,
            "sent": self._sent,
            "violations": self._checker.violations,
            "recognised": self.listener.dictations if self.listener else [],
        }

    async def serve(self):
        # The script has a task of its own, so that its delays never hold up reading.
        player = asyncio.create_task(self._play_script())
        self._due_steps.put_nowait(self._current_script().on_connect())
        try:
            while self.is_open:
                message = await self._socket.receive()
                await self._reading.wait()
                await self._handle(message)
        finally:
            self._end("client_drop")
            player.cancel()
            self._transport.close()
            if self.listener:
                self.listener.close()

    async def run(self, steps):
        with contextlib.suppress(ConnectionError):  # The reader notices the loss too.
            for step in steps:
                if self.is_open and self._ending is None:
                    await step(self)

    async def send_text(self, text):
        self._sent.append(_event("text", text=text))
        await self._socket.send_str(text)

    async def send_binary(self, data):
        self._sent.append(_event("binary", data=to_base64(data)))
        await self._socket.send_bytes(data)

    async def ping(self, text):
        self._sent.append(_event("ping", text=text))
        await self._socket.ping(text.encode())

    def write_raw(self, data):
        self._sent.append(_event("raw", data=to_base64(data)))
        self._transport.write(data)

    def close(self, code):
        self._ending = "server_close"
        self._send_close_frame(code)

    def drop(self):
        self._end("server_drop")
        self._transport.abort()
        self._reading.set()

    def stall(self, stalled):
        if stalled:
            self._reading.clear()
            self._transport.pause_reading()
        else:
            self._reading.set()
            self._transport.resume_reading()

    async def _play_script(self):
        while True:
            await self.run(await self._due_steps.get())

    async def _handle(self, message):
        match message.type:
            case WSMsgType.TEXT:
                self._on_text(message.data)
            case WSMsgType.BINARY:
                self._on_binary(message.data)
            case WSMsgType.PING:
                self._received.append(_event("ping", text=message.data.decode(errors="replace")))
                await self._socket.pong(message.data)
            case WSMsgType.PONG:
                self._received.append(_event("pong", text=message.data.decode(errors="replace")))
            case WSMsgType.CLOSE:
                self._received.append(_event("close", code=message.data or None, reason=message.extra))
                if self._ending is None:
                    self._send_close_frame(message.data)
                self._end("client_close")
            case WSMsgType.ERROR if not isinstance(message.data, OSError):
                self._checker.violations.append(f"WebSocket error: {message.data}")
                self._end("protocol_error")
            case _:
                self._end("client_drop")

    def _on_text(self, text):
        event = _event("text", text=text)
        event["type"] = self._checker.read_text(text)
        self._received.append(event)
        if event["type"] == "start_recording":
            self._due_steps.put_nowait(self._current_script().on_start(self._checker.dictation))
        elif event["type"] == "stop_recording":
            self._due_steps.put_nowait(self._current_script().on_stop(self._checker.dictation))

    def _on_binary(self, data):
        event = _event("audio")
        frame = self._checker.read_binary(data)
        self._received.append(event | (frame or {"kind": "binary", "data": to_base64(data)}))
        script = self._current_script()
        if frame is None:
            steps = script.on_malformed_frame(self._checker.violations[-1])
        elif self._checker.recording:
            steps = script.on_frame(self._checker.dictation, data[HEADER.size:])
        else:
            steps = script.on_stray_audio()
        self._due_steps.put_nowait(steps)

    def _send_close_frame(self, code):
        # Written by hand: aiohttp's own close would take the client's answer away from the reader.
        payload = struct.pack(">H", code) if code else b""
        self._sent.append(_event("close", code=code or None))
        self._transport.write(bytes([0x88, len(payload)]) + payload)

    def _end(self, ending):
        self._ending = self._ending or ending
        self.is_open = False
