"""A raw-socket HTTP peer on a free loopback port, for the answers a well-behaved server never
gives. The first path segment of a connection's first request picks the behaviour for that
connection (GET /chunked, GET /truncated, ...).

usage: raw_http_peer.py          serve the behaviours below
       raw_http_peer.py backlog  listen with a full accept queue, so that connects hang
Prints "PORT <n>" once listening and "REQUEST <hex>" with the raw bytes of every request it
reads; ends when stdin closes.
"""

import collections
import select
import socket
import sys
import threading
import time

from peer_common import announce, exit_with_parent


def read_request(conn, buffered=b""):
    """Reads one request (head and a content-length body); returns (raw, rest) or None."""
    data = buffered
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
    raw = head + b"\r\n\r\n" + rest[:length]
    announce("REQUEST " + raw.hex())
    return raw, rest[length:]


def send_pieces(conn, pieces, pause):
    for piece in pieces:
        conn.sendall(piece)
        time.sleep(pause)


def hold_open(conn):
    """Stays connected: the client, not the peer, must end this connection."""
    while conn.recv(4096):
        pass


def echo(conn, raw, _rest, _index):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                 % len(raw) + raw)


def split_status(conn, _raw, _rest, _index):
    send_pieces(conn, [b"HTTP/1.1 200 Al", b"l Fi", b"ne\r\nContent-Le", b"ngth: 2\r\n",
                       b"X-Split: ab", b"cd\r\n\r\nok"], 0.03)


def chunked(conn, _raw, _rest, _index):
    send_pieces(conn, [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                       b"5\r\nhello\r\n", b"1", b"\r\n \r\n",
                       b"6\r\nworld!\r\n", b"0\r\n\r\n"], 0.02)


def truncated(conn, _raw, _rest, _index):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + b"x" * 50)


def eof_body(conn, _raw, _rest, _index):
    send_pieces(conn, [b"HTTP/1.1 200 OK\r\n\r\n", b"until the ", b"end"], 0.02)


def slow(conn, _raw, _rest, _index):
    body = b"slowly but surely"
    reply = b"HTTP/1.1 201 Created\r\nContent-Length: %d\r\nX-Pace: slow\r\n\r\n" % len(body)
    send_pieces(conn, [bytes([b]) for b in reply + body], 0.002)


def garbage(conn, _raw, _rest, _index):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nhello")
    hold_open(conn)


def bad_chunk(conn, _raw, _rest, _index):
    conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n")
    time.sleep(0.05)
    conn.sendall(b"zz\r\n")
    hold_open(conn)


def no_reason(conn, _raw, _rest, _index):
    conn.sendall(b"HTTP/1.1 299\r\nContent-Length: 0\r\n\r\n")


def silent(conn, _raw, _rest, _index):
    hold_open(conn)


def keep_alive(conn, raw, rest, index):
    """Answers requests on one connection for as long as the client keeps it."""
    served = 0
    while True:
        served += 1
        method = raw.split(b" ", 1)[0]
        body = b"connection %d request %d" % (index, served)
        head = (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: keep-alive\r\n\r\n"
                % len(body))
        conn.sendall(head if method == b"HEAD" else head + body)
        request = read_request(conn, rest)
        if not request:
            return
        raw, rest = request


BEHAVIOURS = {
    b"echo": echo,
    b"split-status": split_status,
    b"chunked": chunked,
    b"truncated": truncated,
    b"eof-body": eof_body,
    b"slow": slow,
    b"garbage": garbage,
    b"bad-chunk": bad_chunk,
    b"no-reason": no_reason,
    b"silent": silent,
    b"keep-alive": keep_alive,
}


def serve(server):
    connections = collections.Counter()
    lock = threading.Lock()

    def run(conn):
        with conn:
            try:
                request = read_request(conn)
                if not request:
                    return
                raw, rest = request
                target = raw.split(b" ", 2)[1]
                name = target.lstrip(b"/").split(b"/", 1)[0].split(b"?", 1)[0]
                with lock:
                    connections[name] += 1
                    index = connections[name]
                BEHAVIOURS.get(name, echo)(conn, raw, rest, index)
            except (OSError, IndexError):
                pass

    while True:
        conn, _ = server.accept()
        threading.Thread(target=run, args=(conn,), daemon=True).start()


def fill_backlog(port):
    """Leaves the listener's accept queue full, so that further connects hang unanswered."""
    held = []
    for _ in range(64):
        probe = socket.socket()
        probe.setblocking(False)
        probe.connect_ex(("127.0.0.1", port))
        held.append(probe)
        _, writable, _ = select.select([], [probe], [], 0.2)
        if not writable:
            return held
    raise RuntimeError("accept queue never filled")


def main():
    exit_with_parent()
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    port = server.getsockname()[1]
    if sys.argv[1:] == ["backlog"]:
        server.listen(0)
        held = fill_backlog(port)
        announce("PORT %d" % port)
        while held:
            time.sleep(3600)
        return
    server.listen(16)
    announce("PORT %d" % port)
    serve(server)


if __name__ == "__main__":
    main()
