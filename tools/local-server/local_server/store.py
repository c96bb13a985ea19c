"""The file in which the server keeps its accounts from one run to the next."""

import fcntl
import itertools
import json
import os
import re
import stat
import sys
import tempfile
from datetime import datetime, timezone

from .accounts import Accounts

# Far more than the accounts of any test or trial take.
MAX_BYTES = 64 * 1024 * 1024


def load(path):
    """The accounts in the file; none when there is no file yet. Whatever cannot be read is moved
    aside, and the server starts empty."""
    _remove_dead_saves(path)
    try:
        # Without O_NONBLOCK, opening a pipe waits for a writer.
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except FileNotFoundError:
        return None
    except OSError as error:
        return _set_aside(path, error)
    try:
        return Accounts.from_record(json.loads(_read(descriptor).decode()))
    except (OSError, ValueError, KeyError, TypeError, AttributeError, RecursionError) as error:
        if stat.S_ISREG(os.fstat(descriptor).st_mode):
            # The copy keeps password hashes and token digests: it is the user's alone.
            os.fchmod(descriptor, 0o600)
        return _set_aside(path, error)
    finally:
        os.close(descriptor)


def save(path, accounts):
    """Replaces the file at once, readable by the user alone. A failure is told, not raised: the
    request that made the change has succeeded all the same."""
    try:
        descriptor, temporary = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.")
    except OSError as error:
        print(f"local server: cannot save the accounts: {error}", file=sys.stderr)
        return
    try:
        # Held until the file is closed: a save under way is not one whose process died.
        fcntl.flock(descriptor, fcntl.LOCK_EX)
        with os.fdopen(descriptor, "w") as file:
            json.dump(accounts.record(), file, ensure_ascii=False, indent=2)
            file.flush()
            os.fsync(file.fileno())
            os.replace(temporary, path)
    except OSError as error:
        print(f"local server: cannot save the accounts: {error}", file=sys.stderr)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)


def _read(descriptor):
    if not stat.S_ISREG(os.fstat(descriptor).st_mode):
        raise ValueError("not a regular file")
    data = bytearray()
    while len(data) <= MAX_BYTES and (chunk := os.read(descriptor, 1 << 20)):
        data += chunk
    if len(data) > MAX_BYTES:
        raise ValueError(f"larger than {MAX_BYTES} bytes")
    return bytes(data)


def _set_aside(path, error):
    # Kept aside, so that the next save loses nothing silently.
    time = datetime.now(timezone.utc).strftime("%Y-%m-%dT%H-%M-%SZ")
    aside = path.with_name(f"{path.name}.corrupt-{time}")
    for number in itertools.count(2):
        if not os.path.lexists(aside):
            break
        aside = path.with_name(f"{path.name}.corrupt-{time}-{number}")
    try:
        os.replace(path, aside)
    except OSError as failure:
        sys.exit(f"local server: {path} is unreadable ({error!r}) and cannot be moved aside: "
                 f"{failure}")
    print(f"local server: {path} is unreadable ({error!r}); moved to {aside.name}",
          file=sys.stderr)
    return None


def _remove_dead_saves(path):
    """Removes the temporary files of saves whose process died; a live save holds its file
    locked."""
    # The names that mkstemp makes of the prefix in `save`.
    dead_save = re.compile(rf"\.{re.escape(path.name)}\.[a-z0-9_]{{8}}")
    try:
        names = os.listdir(path.parent)
    except OSError:
        return
    for name in filter(dead_save.fullmatch, names):
        temporary = path.parent / name
        try:
            descriptor = os.open(temporary, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        except OSError:
            continue
        try:
            if stat.S_ISREG(os.fstat(descriptor).st_mode):
                fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
                os.unlink(temporary)
        except OSError:
            pass
        finally:
            os.close(descriptor)
