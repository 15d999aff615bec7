"""Python's http.client (and a raw socket) as the peer of the HTTP server tests.

usage:
  py_http_client.py keep-alive PORT PATH COUNT
      COUNT GETs over one HTTPConnection with "Connection: keep-alive"; per answer prints
      "ANSWER <status> <local port> <body>"
  py_http_client.py statuses PORT CODE...
      GET /status?code=CODE for each code, each on its own connection; prints
      "STATUS <code>|<reason>"
  py_http_client.py md5 PORT PATH
      GET PATH; prints "MD5 <status> <md5 hex> <length>" of the body
  py_http_client.py post-md5 PORT PATH SIZE SEED
      POSTs the pattern body with its Content-Length; prints "BODY <answer body>"
  py_http_client.py raw PORT HEX [SECONDS]
      sends the bytes ("-" for none), reads until the server closes or SECONDS (default 5)
      pass without data; prints "REPLY <hex>" and "CLOSED" or "OPEN"
  py_http_client.py raw-half-close PORT HEX [SECONDS]
      the same, but shuts its sending side down after the bytes
  py_http_client.py commands
      reads such commands (without the script name) from stdin, one a line, runs each and
      prints "DONE" after it; ends when stdin closes. Saves a start-up per command.
Otherwise ends after the command (or when stdin closes).
"""

import hashlib
import http.client
import socket
import sys

from peer_common import announce, exit_with_parent, pattern, read_until_closed


def connection(port):
    return http.client.HTTPConnection("127.0.0.1", int(port), timeout=30)


def keep_alive(port, path, count):
    conn = connection(port)
    for _ in range(int(count)):
        conn.request("GET", path, headers={"Connection": "keep-alive"})
        answer = conn.getresponse()
        body = answer.read().decode()
        local = conn.sock.getsockname()[1] if conn.sock else 0
        announce("ANSWER %d %d %s" % (answer.status, local, body))
    conn.close()


def statuses(port, *codes):
    for code in codes:
        conn = connection(port)
        conn.request("GET", "/status?code=%s" % code)
        answer = conn.getresponse()
        answer.read()
        announce("STATUS %d|%s" % (answer.status, answer.reason))
        conn.close()


def md5(port, path):
    conn = connection(port)
    conn.request("GET", path)
    answer = conn.getresponse()
    body = answer.read()
    announce("MD5 %d %s %d" % (answer.status, hashlib.md5(body).hexdigest(), len(body)))


def post_md5(port, path, size, seed):
    conn = connection(port)
    conn.request("POST", path, body=pattern(int(size), int(seed)))
    answer = conn.getresponse()
    announce("BODY " + answer.read().decode())


def raw(port, data="", wait="5", half_close=False):
    sock = socket.create_connection(("127.0.0.1", int(port)), timeout=float(wait))
    sock.sendall(bytes.fromhex("" if data == "-" else data))
    if half_close:
        sock.shutdown(socket.SHUT_WR)
    reply, closed = read_until_closed(sock)
    announce("REPLY " + reply.hex())
    announce("CLOSED" if closed else "OPEN")


def raw_half_close(port, data="", wait="5"):
    raw(port, data, wait, half_close=True)


COMMANDS = {"keep-alive": keep_alive, "statuses": statuses, "md5": md5,
            "post-md5": post_md5, "raw": raw, "raw-half-close": raw_half_close}


def run_commands():
    for line in sys.stdin:
        words = line.split()
        if words:
            COMMANDS[words[0]](*words[1:])
            announce("DONE")


if __name__ == "__main__":
    if sys.argv[1] == "commands":
        run_commands()
    else:
        exit_with_parent()
        COMMANDS[sys.argv[1]](*sys.argv[2:])
