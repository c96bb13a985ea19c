"""The file in which the server keeps its accounts from one run to the next."""

import json
import os
import sys
import tempfile
from datetime import datetime, timezone

from .accounts import Accounts


def load(path):
    """The accounts in the file; none when there is no file yet."""
    try:
        text = path.read_text()
    except FileNotFoundError:
        return None
    try:
        return Accounts.from_record(json.loads(text))
    except (ValueError, KeyError, TypeError, AttributeError) as error:
        # Kept aside, so that the next save loses nothing silently.
        time = datetime.now(timezone.utc).strftime("%Y-%m-%dT%H-%M-%SZ")
        aside = path.with_name(f"{path.name}.corrupt-{time}")
        os.replace(path, aside)
        print(f"local server: {path} is unreadable ({error!r}); moved to {aside.name}",
              file=sys.stderr)
        return None


def save(path, accounts):
    """Replaces the file at once, readable by the user alone. A failure is told, not raised: the
    request that made the change has succeeded all the same."""
    try:
        descriptor, temporary = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.")
    except OSError as error:
        print(f"local server: cannot save the accounts: {error}", file=sys.stderr)
        return
    try:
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
