"""English speech recognition with PocketSphinx and its small US English model."""

import os

from pocketsphinx import Decoder, get_model_path


def _config():
    model = get_model_path()
    config = Decoder.default_config()
    config.set_string("-hmm", os.path.join(model, "en-us"))
    config.set_string("-lm", os.path.join(model, "en-us.lm.bin"))
    config.set_string("-dict", os.path.join(model, "cmudict-en-us.dict"))
    config.set_string("-logfn", os.devnull)  # It logs every utterance at length.
    return config


class Recogniser:
    """One decoder, for one thread: PocketSphinx decoders must not be shared."""

    def __init__(self):
        self._decoder = Decoder(_config())
        self._in_utterance = False

    def start(self):
        if self._in_utterance:
            self._decoder.end_utt()
        self._decoder.start_utt()
        self._in_utterance = True

    def feed(self, pcm):
        """Decodes 16 kHz mono 16-bit samples."""
        self._decoder.process_raw(pcm, False, False)

    def words(self):
        """The words heard so far."""
        return self._hypothesis()

    def finish(self):
        """Ends the utterance and answers its words."""
        self._decoder.end_utt()
        self._in_utterance = False
        return self._hypothesis()

    def _hypothesis(self):
        hypothesis = self._decoder.hyp()
        return hypothesis.hypstr if hypothesis else ""
