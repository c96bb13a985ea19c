"""A stand-in for the account and speech server, for tests and local runs."""
