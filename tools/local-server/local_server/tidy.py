"""Turns the recogniser's words into the text a dictation types."""

import re

_CLOSING_PUNCTUATION = ".!?…"


def replacements(context):
    """The vocabulary's corrections and abbreviations: a term, any case, to the text for it.

    A Space's hints are merged into the enhancement's vocabulary, so that one wins when present.
    """
    enhancement = context.get("asr_enhancement")
    vocabulary = enhancement.get("vocabulary") if isinstance(enhancement, dict) else None
    if not isinstance(vocabulary, dict):
        vocabulary = context.get("vocabulary_context")
    if not isinstance(vocabulary, dict):
        return {}
    found = {}
    # A correction fixes what was misheard, so it wins over an abbreviation of the same term.
    for kind in ("abbreviations", "corrections"):
        entries = vocabulary.get(kind)
        if isinstance(entries, dict):
            found.update({_words(term): text for term, text in entries.items()
                          if isinstance(text, str) and _words(term)})
    return found


def tidy(words, replacements):
    """Applies the replacements to whole words, then a capital first letter, a full stop and a
    space: the client types the text as it comes, and dictations in a row are to read as prose.

    The recording context does not say whether the user wants punctuation, so it always gets it:
    that is the client's default.
    """
    text = _replace(words, replacements)
    if not text:
        return text
    text = text[0].upper() + text[1:]
    return (text if text[-1] in _CLOSING_PUNCTUATION else text + ".") + " "


def _words(term):
    return " ".join(term.split()).lower()


def _replace(text, replacements):
    if not replacements:
        return text
    # Longest first, and in one pass, so that no replacement is itself replaced again.
    terms = sorted(replacements, key=len, reverse=True)
    pattern = "|".join(r"\s+".join(map(re.escape, term.split(" "))) for term in terms)
    def replacement(match):
        return replacements.get(_words(match.group()), match.group())

    return re.sub(rf"(?<!\w)(?:{pattern})(?!\w)", replacement, text, flags=re.IGNORECASE)
