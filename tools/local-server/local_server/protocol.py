"""Follows the client's side of one speech connection and notes where it breaks the protocol."""

import json
import struct

from .web_json import to_base64

HEADER = struct.Struct(">BII3s")  # Type, sequence, timestamp, payload length.
AUDIO_CHUNK = 1
MAX_PAYLOAD_BYTES = 1024 * 1024
REQUIRED_CONTEXTS = ("audio_context", "app_context", "text_context", "asr_context")
ENCODINGS = ("opus", "pcm_16bit")


class Dictation:
    """One "start_recording" and the audio until its "stop_recording"."""

    def __init__(self, context):
        self.context = context
        self.frames = 0


class ProtocolChecker:
    def __init__(self):
        self.violations = []
        self.dictation = Dictation({})
        self.recording = False
        self._next_sequence = 0  # Counts through the connection, not per dictation.

    def read_text(self, text):
        """Returns the message's type, or None for a text that is no message."""
        try:
            message = json.loads(text)
            kind, data = message["type"], message["data"]
        except (ValueError, TypeError, KeyError):
            self.violations.append("text is not a JSON object with type and data")
            return None
        if kind == "start_recording":
            self._start(data)
        elif kind == "stop_recording":
            self._expect(self.recording, "stop_recording outside a dictation")
            self._expect(data is None, "stop_recording carries data")
            self.recording = False
        else:
            self.violations.append(f"unknown message type {kind}")
        return kind

    def read_binary(self, data):
        """Returns the frame's fields, or None for bytes that are no audio frame."""
        if not self._expect(len(data) >= HEADER.size, f"frame of only {len(data)} bytes"):
            return None
        kind, sequence, timestamp, length_bytes = HEADER.unpack_from(data)
        length = int.from_bytes(length_bytes, "big")
        payload = data[HEADER.size:]
        if not (self._expect(kind == AUDIO_CHUNK, f"frame of type {kind}")
                and self._expect(length <= MAX_PAYLOAD_BYTES, f"oversized payload of {length} bytes")
                and self._expect(length == len(payload),
                                 f"frame declares {length} bytes but carries {len(payload)}")):
            return None

        self._expect(sequence == self._next_sequence,
                     f"sequence {sequence} where {self._next_sequence} was due")
        self._next_sequence = (sequence + 1) % 2**32
        if self._expect(self.recording, "audio outside a dictation"):
            self.dictation.frames += 1
        return {"sequence": sequence, "timestamp": timestamp, "payload": to_base64(payload)}

    def _start(self, context):
        # A start during a dictation is fine: a client that fails one sends no stop for it.
        complete = isinstance(context, dict) and all(
            isinstance(context.get(key), dict) for key in REQUIRED_CONTEXTS)
        if self._expect(complete, "start_recording lacks a required context"):
            encoding = context["audio_context"].get("encoding")
            self._expect(encoding in ENCODINGS, "unknown audio encoding")
        self.dictation = Dictation(context if isinstance(context, dict) else {})
        self.recording = True

    def _expect(self, condition, violation):
        if not condition:
            self.violations.append(violation)
        return condition
