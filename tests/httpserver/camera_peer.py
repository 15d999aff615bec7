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
Ends when stdin closes.
"""

import hashlib
import http.client
import json
import os
import socket
import sys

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


def main():
    for line in sys.stdin:
        if line.strip():
            request = json.loads(line)
            answer = raw_exchange(request) if "raw" in request else exchange(request)
            announce("ANSWER " + json.dumps(answer, sort_keys=True))
            announce("DONE")


if __name__ == "__main__":
    main()
