"""Shared plumbing of the Python test peers: a peer announces itself on stdout and ends when
the test that started it closes its stdin (or dies), so no peer outlives its test."""

import os
import socket
import sys
import threading


def announce(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def exit_with_parent():
    def watch():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def pattern(size, seed=0):
    """Deterministic test body: byte i is (i * 7 + i // 251 + seed) mod 256.
    Built block by block (251 bytes share i // 251) so that 10 MiB take milliseconds."""
    ramp = bytes((7 * j) & 0xFF for j in range(251))
    shifts = [bytes((x + s) & 0xFF for x in range(256)) for s in range(256)]
    blocks = []
    for k in range((size + 250) // 251):
        blocks.append(ramp.translate(shifts[(251 * k * 7 + k + seed) & 0xFF]))
    return b"".join(blocks)[:size]


def read_until_closed(sock):
    """Everything the other side sends until it closes the connection (or resets it), or until
    the socket's time-out passes without data. Returns the bytes and whether it was closed."""
    reply = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                return reply, True
            reply += chunk
    except socket.timeout:
        return reply, False
    except ConnectionError:
        return reply, True
