"""The command line and the life of the process."""

import argparse
import asyncio
import os
import pathlib
import signal
import socket
import ssl
import sys
import threading

from aiohttp import web

from .app import create_app


def _credentials(text):
    email, _, password = text.partition(":")
    if not email or not password:
        raise argparse.ArgumentTypeError("expected EMAIL:PASSWORD")
    return email, password


def _positive(text):
    value = float(text)
    if not value > 0:
        raise argparse.ArgumentTypeError("expected a number above 0")
    return value


def _parse_arguments():
    parser = argparse.ArgumentParser(description="Talvora's local account and speech server.")
    parser.add_argument("--port", type=int, default=0, metavar="N", help="default: a free one")
    parser.add_argument("--tls-cert", metavar="FILE", help="serve TLS with this PEM certificate")
    parser.add_argument("--tls-key", metavar="FILE", help="the certificate's PEM key")
    parser.add_argument("--account", type=_credentials, action="append", default=[],
                        metavar="EMAIL:PASSWORD", help="create an account (repeatable)")
    parser.add_argument("--store", type=pathlib.Path, metavar="FILE",
                        help="keep accounts, tokens and vocabularies in this file")
    parser.add_argument("--max-dictation-seconds", type=_positive, default=120, metavar="N",
                        help="answer a dictation at this length and ignore the rest (default: 120)")
    parser.add_argument("--exit-with-stdin", action="store_true", help="exit when stdin closes")
    arguments = parser.parse_args()
    if bool(arguments.tls_cert) != bool(arguments.tls_key):
        parser.error("--tls-cert and --tls-key go together")
    return arguments


def _tls_context(arguments):
    if not arguments.tls_cert:
        return None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.tls_cert, arguments.tls_key)
    return context


def _exit_when_stdin_closes():
    while os.read(sys.stdin.fileno(), 4096):
        pass
    os._exit(0)


async def _serve(arguments):
    runner = web.AppRunner(create_app(arguments), access_log=None)
    await runner.setup()
    listener = socket.create_server(("127.0.0.1", arguments.port))
    await web.SockSite(runner, listener, ssl_context=_tls_context(arguments)).start()
    print(listener.getsockname()[1], flush=True)
    await asyncio.Event().wait()


def main():
    arguments = _parse_arguments()
    # Every change is saved when it is made, and a graceful shutdown would only wait for
    # stalled requests.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    if arguments.exit_with_stdin:
        threading.Thread(target=_exit_when_stdin_closes, daemon=True).start()
    try:
        asyncio.run(_serve(arguments))
    except OSError as error:
        sys.exit(f"local server: {error}")
