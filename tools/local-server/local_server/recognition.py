"""The default speech side: it recognises what the client says, as the real server would."""

import asyncio
import time
from concurrent.futures import ThreadPoolExecutor

from .opus import OpusDecoder, OpusError
from .recogniser import Recogniser
from .tidy import replacements, tidy
from .web_json import to_json

SAMPLE_RATE = 16000
BYTES_PER_SECOND = SAMPLE_RATE * 2
# Looking at the partial hypothesis costs time, so the live text moves every 200 ms of audio.
FRAMES_PER_TRANSCRIPT = 10


def _send(connection, kind, **data):
    return connection.send_text(to_json({"type": kind, "data": data}))


class Recognition:
    """What the connections do while no test has chosen a script."""

    def __init__(self, max_seconds):
        self.max_seconds = max_seconds

    def on_connect(self):
        return []

    def on_start(self, dictation):
        return [lambda connection: self._listener(connection).start(dictation.context)]

    def on_frame(self, dictation, payload):
        return [lambda connection: self._listener(connection).hear(payload)]

    def on_stop(self, _dictation):
        return [lambda connection: self._listener(connection).stop()]

    def on_stray_audio(self):
        return [self._refusal("Audio before start_recording")]

    def on_malformed_frame(self, problem):
        return [self._refusal(f"Malformed audio frame: {problem}")]

    def _refusal(self, message):
        return lambda connection: self._listener(connection).refuse(message)

    def _listener(self, connection):
        if connection.listener is None:
            connection.listener = Listener(connection, self.max_seconds)
        return connection.listener


class Listener:
    """Recognises one connection's dictations on a thread of its own, which alone uses its decoder.

    After an error the rest of the dictation is ignored, so a client hears of a fault once. At the
    longest dictation the server takes, it answers as at a stop and ignores the rest, so the client
    keeps what was heard.
    """

    def __init__(self, connection, max_seconds):
        self._connection = connection
        self._max_seconds = max_seconds
        self._worker = ThreadPoolExecutor(max_workers=1, thread_name_prefix="recogniser")
        self._recogniser = None
        # Or "listening"; or "refused" or "answered" until the next start.
        self._state = "idle"
        self.dictations = []

    async def start(self, context):
        audio = context.get("audio_context")
        if not isinstance(audio, dict):
            return await self.refuse("start_recording lacks the audio context")
        encoding = audio.get("encoding")
        if encoding not in ("opus", "pcm_16bit"):
            return await self.refuse(f"Unsupported audio encoding: {to_json(encoding)}")
        if audio.get("sample_rate") != SAMPLE_RATE or audio.get("channels") != 1:
            return await self.refuse(
                f"Unsupported audio: {to_json(audio.get('sample_rate'))} Hz with "
                f"{to_json(audio.get('channels'))} channels; the server takes 16000 Hz mono")

        self._state = "listening"
        self._opus = OpusDecoder() if encoding == "opus" else None
        self._replacements = replacements(context)
        self._frames = 0
        self._audio_bytes = 0
        self._busy_seconds = 0.0
        self._partial = ""
        await self._on_worker(self._start)

    async def hear(self, payload):
        if self._state != "listening":
            return
        try:
            pcm = self._opus.decode(payload) if self._opus else _checked_pcm(payload)
        except OpusError as error:
            return await self.refuse(f"Undecodable Opus audio frame: {error}")
        except ValueError as error:
            return await self.refuse(str(error))
        if self._audio_bytes + len(pcm) > self._max_seconds * BYTES_PER_SECOND:
            return await self._answer()
        self._audio_bytes += len(pcm)

        self._frames += 1
        wants_words = self._frames % FRAMES_PER_TRANSCRIPT == 0
        words = await self._on_worker(self._feed, pcm, wants_words)
        if self._state == "listening" and wants_words and words and words != self._partial:
            self._partial = words
            await _send(self._connection, "transcript", text=words)

    async def stop(self):
        if self._state == "listening":
            await self._answer()
        self._state = "idle"

    async def _answer(self):
        """The final text of what was heard, and nothing more for this dictation."""
        words = await self._on_worker(self._finish)
        if self._state != "listening":
            return
        self._state = "answered"
        self.dictations.append({"audio_seconds": self._audio_bytes / BYTES_PER_SECOND,
                                "busy_seconds": self._busy_seconds})
        if words and words != self._partial:
            await _send(self._connection, "transcript", text=words)
        text = tidy(words, self._replacements)
        await _send(self._connection, "ai_delta", text=text)
        await _send(self._connection, "ai_complete", text=text)

    async def refuse(self, message):
        if self._state == "refused":
            return
        self._state = "refused"
        await _send(self._connection, "error", message=message)

    def close(self):
        self._worker.submit(self._forget)
        self._worker.shutdown(wait=False)

    async def _on_worker(self, function, *arguments):
        """The function's result; a failure of the decoder refuses the rest of the dictation."""
        loop = asyncio.get_running_loop()
        try:
            return await loop.run_in_executor(self._worker, function, *arguments)
        except Exception as error:  # PocketSphinx gives RuntimeErrors without much of a text.
            await self.refuse(f"Speech recognition failed: {error!r}")

    # These run on the worker.

    def _start(self):
        if self._recogniser is None:
            self._recogniser = Recogniser()
        self._recogniser.start()

    def _feed(self, pcm, wants_words):
        began = time.perf_counter()
        self._recogniser.feed(pcm)
        words = self._recogniser.words() if wants_words else None
        self._busy_seconds += time.perf_counter() - began
        return words

    def _finish(self):
        began = time.perf_counter()
        words = self._recogniser.finish()
        self._busy_seconds += time.perf_counter() - began
        return words

    def _forget(self):
        self._recogniser = None


def _checked_pcm(payload):
    if len(payload) % 2:
        raise ValueError(f"PCM audio frame of {len(payload)} bytes holds no whole 16-bit samples")
    return payload
