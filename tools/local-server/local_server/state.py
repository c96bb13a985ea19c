"""Everything the server remembers."""

from . import store
from .accounts import Accounts
from .recognition import Recognition
from .traffic import Traffic


class State:
    def __init__(self, options):
        self._credentials = options.account
        self._store_path = options.store
        self._max_dictation_seconds = options.max_dictation_seconds
        stored = store.load(self._store_path) if self._store_path else None
        self._start_afresh(stored)

    def reset(self):
        self.traffic.drop_stalled()
        for connection in self.open_connections():
            connection.drop()
        self._start_afresh(None)

    def save(self):
        if self._store_path:
            store.save(self._store_path, self.accounts)

    def open_connections(self):
        return [connection for connection in self.connections if connection.is_open]

    def _start_afresh(self, accounts):
        self.accounts = accounts or Accounts()
        for email, password in self._credentials:
            if not self.accounts.find(email):
                self.accounts.create(email, password)
        self.traffic = Traffic()
        self.script = Recognition(self._max_dictation_seconds)
        self.connections = []
