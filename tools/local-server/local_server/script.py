"""What the speech side says and does. A step is an async function of the connection."""

import asyncio

from .web_json import Refusal, checked, field, from_base64, list_field, refuse_unknown_keys, to_json


def _send_text(text):
    return lambda connection: connection.send_text(text)


def _say(kind, text):
    return _send_text(to_json({"type": kind, "data": {"text": text}}))


def _send_binary(encoded):
    data = from_base64(encoded)
    return lambda connection: connection.send_binary(data)


def _padded_transcript(size):
    frame = '{"type":"transcript","data":{"text":"%s"}}'
    return _send_text(frame % ("x" * (size - len(frame % ""))))


def _at_once(action):
    async def step(connection):
        action(connection)
    return step


def _write_raw(encoded):
    data = from_base64(encoded)
    return _at_once(lambda connection: connection.write_raw(data))


# Name -> the type of its argument, and what makes the step from that argument.
_STEPS = {
    "transcript": (str, lambda text: _say("transcript", text)),
    "ai_delta": (str, lambda text: _say("ai_delta", text)),
    "ai_complete": (str, lambda text: _say("ai_complete", text)),
    "error": (str, lambda text: _send_text(to_json({"type": "error", "data": {"message": text}}))),
    "json": (dict, lambda message: _send_text(to_json(message))),
    "text": (str, _send_text),
    "padded_text": (int, _padded_transcript),
    "binary": (str, _send_binary),
    "raw": (str, _write_raw),
    "ping": (str, lambda text: lambda connection: connection.ping(text)),
    "delay_ms": (int, lambda milliseconds: lambda _: asyncio.sleep(milliseconds / 1000)),
    "close": (int, lambda code: _at_once(lambda connection: connection.close(code))),
    "drop": (bool, lambda _: _at_once(lambda connection: connection.drop())),
    "stall": (bool, lambda on: _at_once(lambda connection: connection.stall(on))),
}


def _parse_step(description):
    if len(description) != 1:
        raise Refusal(400, "A step has exactly one key")
    refuse_unknown_keys(description, *_STEPS)
    [(name, argument)] = description.items()
    kind, make_step = _STEPS[name]
    return make_step(checked(argument, kind, name))


def parse_steps(record, key):
    return [_parse_step(description) for description in list_field(record, key, dict, [])]


class Script:
    """The steps that a test chose."""

    def __init__(self, description):
        refuse_unknown_keys(description, "on_connect", "on_start", "on_frame", "on_stop")
        self._on_connect = parse_steps(description, "on_connect")
        self._on_start = parse_steps(description, "on_start")
        self._on_stop = parse_steps(description, "on_stop")
        on_frame = field(description, "on_frame", dict, {})
        if not all(count.isdecimal() for count in on_frame):
            raise Refusal(400, "The keys of on_frame are frame counts")
        self._on_frame = {int(count): parse_steps(on_frame, count) for count in on_frame}

    def on_connect(self):
        return self._on_connect

    def on_start(self, _dictation):
        return self._on_start

    def on_frame(self, dictation, _payload):
        return self._on_frame.get(dictation.frames, [])

    def on_stop(self, _dictation):
        return self._on_stop

    # A test reads faults from the connection's violations.

    def on_stray_audio(self):
        return []

    def on_malformed_frame(self, _problem):
        return []

