"""A network-mode camera's HTTP API as the peer of the camera-control tests, on a free loopback
port. It records every request and answers as the test tells it.

usage: stub_camera.py [HOST]
Listens on HOST, a loopback address (default 127.0.0.1): a camera's link address in tests.
Prints "PORT <n>" once listening; ends when stdin closes. Takes one command a line on stdin
and prints "DONE" after each:
  answer PATH STATUS BODYHEX [OPTION ...]   how to answer PATH from now on ("-" for no body)
      header=NAME=VALUEHEX   an extra header line (VALUEHEX may be empty)
      silent                 read the request, never answer; hold the connection until the
                             client closes it
      truncate               announce 100 bytes more than the body, send the body, close
      nolength               no content-length: the body ends when the connection closes
      trickle=N,MS           the body in N pieces, MS milliseconds apart
      stall                  half of the body, then silence until the client closes
  requests                  prints "REQUEST <json>" for each request since the last call:
                            {"line": request line, "headers": [[name, value], ...] as
                            received, "body": hex}
Unknown paths are answered 404 with an empty body.
"""

import binascii
import http.server
import json
import os
import sys
import threading
import time

LOCK = threading.Lock()
ANSWERS = {}
RECORDS = []


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def parse_answer(words):
    path, status, body = words[0], int(words[1]), words[2]
    answer = {"status": status, "body": b"" if body == "-" else binascii.unhexlify(body),
              "headers": [], "mode": "normal"}
    for option in words[3:]:
        if option.startswith("header="):
            name, value = option[len("header="):].split("=", 1)
            answer["headers"].append((name, binascii.unhexlify(value).decode("latin-1")))
        elif option.startswith("trickle="):
            pieces, pause = option[len("trickle="):].split(",")
            answer["mode"] = "trickle"
            answer["trickle"] = (int(pieces), int(pause) / 1000.0)
        else:
            answer["mode"] = option
    ANSWERS[path] = answer


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def hold_until_closed(self):
        while self.rfile.read(1):
            pass

    def serve(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length > 0 else b""
        with LOCK:
            RECORDS.append({"line": self.requestline, "headers": [list(h) for h in self.headers.items()],
                            "body": body.hex()})
            answer = ANSWERS.get(self.path, {"status": 404, "body": b"", "headers": [], "mode": "normal"})
        self.close_connection = True
        mode = answer["mode"]
        if mode == "silent":
            self.hold_until_closed()
            return
        payload = answer["body"]
        self.send_response(answer["status"])
        if mode == "truncate":
            self.send_header("Content-Length", str(len(payload) + 100))
        elif mode != "nolength":
            self.send_header("Content-Length", str(len(payload)))
        for name, value in answer["headers"]:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.flush()
        if mode == "trickle":
            pieces, pause = answer["trickle"]
            step = max(1, (len(payload) + pieces - 1) // pieces)
            for start in range(0, len(payload), step):
                self.wfile.write(payload[start:start + step])
                self.wfile.flush()
                time.sleep(pause)
        elif mode == "stall":
            self.wfile.write(payload[:len(payload) // 2])
            self.wfile.flush()
            self.hold_until_closed()
        else:
            self.wfile.write(payload)


def main():
    host = sys.argv[1] if len(sys.argv) > 1 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    say("PORT %d" % server.server_address[1])
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "answer":
            with LOCK:
                parse_answer(words[1:])
        elif words and words[0] == "requests":
            with LOCK:
                for record in RECORDS:
                    say("REQUEST " + json.dumps(record))
                RECORDS.clear()
        say("DONE")
    os._exit(0)


if __name__ == "__main__":
    main()
