"""The server's copy of one account's vocabulary."""

from datetime import datetime, timezone


def _key(entry):
    return entry.get("id") or entry["term"]


class Vocabulary:
    def __init__(self):
        self._entries = {}
        self._changed_keys = []  # One item per change, oldest first.
        self._changes_known_at = {}  # Sync time -> how many changes that sync covered.

    def put(self, entry):
        self._entries[_key(entry)] = entry
        self._changed_keys.append(_key(entry))

    def delete(self, entry_id):
        self._entries.pop(entry_id, None)
        self._changed_keys.append(entry_id)

    def sync(self, uploaded, last_sync_time):
        """Merges a client's list; what changed here since its last sync wins and is reported."""
        unseen = dict.fromkeys(self._changed_keys[self._changes_known_at.get(last_sync_time, 0):])
        for entry in uploaded:
            if _key(entry) not in unseen and self._entries.get(_key(entry)) != entry:
                self.put(entry)

        sync_time = datetime.now(timezone.utc).isoformat(timespec="microseconds")
        self._changes_known_at[sync_time] = len(self._changed_keys)
        return {
            "server_changes": [self._entries[key] for key in unseen if key in self._entries],
            "deleted_ids": [key for key in unseen if key not in self._entries],
            "sync_time": sync_time,
        }

    def record(self):
        return {"entries": list(self._entries.values()), "changed_keys": self._changed_keys,
                "changes_known_at": self._changes_known_at}

    @classmethod
    def from_record(cls, record):
        vocabulary = cls()
        vocabulary._entries = {_key(entry): entry for entry in record["entries"]}
        vocabulary._changed_keys = record["changed_keys"]
        vocabulary._changes_known_at = record["changes_known_at"]
        return vocabulary
