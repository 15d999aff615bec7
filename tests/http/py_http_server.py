"""Python's http.server as the peer of the HTTP client tests, on a free loopback port.

usage: py_http_server.py
Prints "PORT <n>" once listening; ends when stdin closes.
  GET|HEAD /pattern?size=N&seed=S  the deterministic pattern body; X-Md5 holds its MD5
  POST /md5                        answers "<md5 hex> <length>" of the request body
  GET /headers                     answers the request's header lines, as received
Every answer carries X-Client-Port, the client's source port, so that tests can tell whether
a connection was reused. HTTP/1.1: the connection stays open unless the client asks to close.
"""

import hashlib
import http.server
import urllib.parse

from peer_common import announce, exit_with_parent, pattern


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, extra=None, with_body=True):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Client-Port", str(self.client_address[1]))
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def pattern_reply(self, with_body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path != "/pattern":
            self.reply(404, b"no such path")
            return
        body = pattern(int(query["size"][0]), int(query.get("seed", ["0"])[0]))
        self.reply(200, body, {"X-Md5": hashlib.md5(body).hexdigest()}, with_body)

    def do_GET(self):
        if self.path == "/headers":
            self.reply(200, bytes(self.headers))
            return
        self.pattern_reply(True)

    def do_HEAD(self):
        self.pattern_reply(False)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        digest = "%s %d" % (hashlib.md5(body).hexdigest(), len(body))
        self.reply(200, digest.encode())


def main():
    exit_with_parent()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    announce("PORT %d" % server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
