#!/usr/bin/env python3
"""A camera on the network upgrade path, as the peer of the local HTTP service tests: Python's
http.client from a chosen loopback source address (a camera's address in the pool, or not).

Reads one JSON object a line from stdin:
  {"port": N, "source": "127.0.0.10", "method": "GET", "path": "/query?cmd=1", "body": "..."}
sends it on a fresh connection, prints "ANSWER <json>" and "DONE". The answer holds "status",
"headers" (lower-case names), "length", "md5" and "body" (as text), or {"closed": true} when
the service closed the connection without a reply ({"refused": true} when nothing listens).
  {"port": N, "source": "127.0.0.10", "raw": "<hex>"}
sends those bytes in one write on a fresh connection and reads until the service closes it
(or 5 s pass without data); the answer holds "reply" (hex) and "closed".
  {"port": N, "source": "127.0.0.10", "hold": "NAME", "path": "/query?cmd=1", "count": K}
opens K connections, sends the GET on each and keeps them open under NAME; the answer holds
"held": K.
  {"collect": "NAME", "wait": S}
reads the answers of the connections held under NAME until each has one or S seconds have
passed; the answer holds "statuses" and "bodies" in connection order (a status of null: no
answer yet, "closed": the service closed the connection without one).
  {"drop": "NAME"}
closes the connections held under NAME; the answer holds "dropped": K.
Ends when stdin closes.
"""

import hashlib
import http.client
import json
import os
import socket
import sys
import time

# The shared plumbing of the Python peers lives beside the HTTP layer's tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "http"))
from peer_common import announce, read_until_closed  # noqa: E402


def exchange(request):
    conn = http.client.HTTPConnection("127.0.0.1", request["port"], timeout=30,
                                      source_address=(request.get("source", "127.0.0.10"), 0))
    body = request.get("body")
    try:
        conn.request(request.get("method", "GET"), request["path"],
                     body=body.encode("utf-8") if body is not None else None)
        answer = conn.getresponse()
        data = answer.read()
    except ConnectionRefusedError:
        return {"refused": True}
    except (http.client.HTTPException, ConnectionError):
        return {"closed": True}
    finally:
        conn.close()
    return {
        "status": answer.status,
        "headers": {name.lower(): value for name, value in answer.getheaders()},
        "length": len(data),
        "md5": hashlib.md5(data).hexdigest(),
        "body": data.decode("utf-8", "replace"),
    }


def raw_exchange(request):
    sock = socket.create_connection(("127.0.0.1", request["port"]), timeout=5,
                                    source_address=(request.get("source", "127.0.0.10"), 0))
    with sock:
        sock.sendall(bytes.fromhex(request["raw"]))
        reply, closed = read_until_closed(sock)
    return {"reply": reply.hex(), "closed": closed}


HELD = {}


def hold(request):
    entries = []
    for _ in range(request["count"]):
        sock = socket.create_connection(("127.0.0.1", request["port"]), timeout=30,
                                        source_address=(request.get("source", "127.0.0.10"), 0))
        sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % request["path"]).encode())
        entries.append({"sock": sock, "data": b"", "status": None, "body": None})
    HELD[request["hold"]] = entries
    return {"held": len(entries)}


def parse_answer(entry):
    """Takes the status and body once the whole answer (by its content-length) is there."""
    head, separator, body = entry["data"].partition(b"\r\n\r\n")
    if not separator:
        return
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    if len(body) >= length:
        entry["status"] = int(head.split(b" ")[1])
        entry["body"] = body[:length].decode("utf-8", "replace")


def collect(request):
    deadline = time.monotonic() + request.get("wait", 0)
    entries = HELD[request["collect"]]
    for entry in entries:
        while entry["status"] is None:
            entry["sock"].settimeout(max(0.05, deadline - time.monotonic()))
            try:
                chunk = entry["sock"].recv(65536)
            except (socket.timeout, BlockingIOError):
                break
            except ConnectionError:
                chunk = b""
            if not chunk:
                entry["status"] = "closed"
                break
            entry["data"] += chunk
            parse_answer(entry)
    return {"statuses": [e["status"] for e in entries], "bodies": [e["body"] for e in entries]}


def drop(request):
    entries = HELD.pop(request["drop"], [])
    for entry in entries:
        entry["sock"].close()
    return {"dropped": len(entries)}


def answer_to(request):
    for key, handler in (("raw", raw_exchange), ("hold", hold), ("collect", collect),
                         ("drop", drop)):
        if key in request:
            return handler(request)
    return exchange(request)


def main():
    for line in sys.stdin:
        if line.strip():
            request = json.loads(line)
            answer = answer_to(request)
            announce("ANSWER " + json.dumps(answer, sort_keys=True))
            announce("DONE")


if __name__ == "__main__":
    main()
