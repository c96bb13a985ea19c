"""Everything the server remembers."""

from .accounts import Accounts
from .script import DefaultScript
from .traffic import Traffic


class State:
    def __init__(self, credentials):
        self._credentials = credentials
        self._start_afresh()

    def reset(self):
        self.traffic.drop_stalled()
        for connection in self.open_connections():
            connection.drop()
        self._start_afresh()

    def open_connections(self):
        return [connection for connection in self.connections if connection.is_open]

    def _start_afresh(self):
        self.accounts = Accounts()
        for email, password in self._credentials:
            self.accounts.create(email, password)
        self.traffic = Traffic()
        self.script = DefaultScript()
        self.connections = []
