"""Opus decoding through libopus."""

import ctypes

_SAMPLE_RATE = 16000
_MAX_FRAME_SAMPLES = _SAMPLE_RATE * 120 // 1000  # Opus packets last at most 120 ms.

_library = ctypes.CDLL("libopus.so.0")
_library.opus_decoder_create.restype = ctypes.c_void_p
_library.opus_decoder_create.argtypes = [ctypes.c_int32, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
_library.opus_decoder_destroy.argtypes = [ctypes.c_void_p]
_library.opus_decode.restype = ctypes.c_int
_library.opus_decode.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32,
                                 ctypes.POINTER(ctypes.c_int16), ctypes.c_int, ctypes.c_int]
_library.opus_strerror.restype = ctypes.c_char_p
_library.opus_strerror.argtypes = [ctypes.c_int]


class OpusError(Exception):
    pass


class OpusDecoder:
    """Turns the packets of one 16 kHz mono stream into 16-bit little-endian PCM."""

    def __init__(self):
        error = ctypes.c_int()
        self._decoder = _library.opus_decoder_create(_SAMPLE_RATE, 1, ctypes.byref(error))
        if error.value != 0:
            raise OpusError(_library.opus_strerror(error.value).decode())
        self._samples = (ctypes.c_int16 * _MAX_FRAME_SAMPLES)()

    def __del__(self):
        if getattr(self, "_decoder", None):
            _library.opus_decoder_destroy(self._decoder)

    def decode(self, packet):
        # An empty packet would be taken for a lost one and decoded as made-up audio.
        if not packet:
            raise OpusError("empty packet")
        count = _library.opus_decode(self._decoder, packet, len(packet), self._samples,
                                     _MAX_FRAME_SAMPLES, 0)
        if count < 0:
            raise OpusError(_library.opus_strerror(count).decode())
        return ctypes.string_at(self._samples, count * 2)
