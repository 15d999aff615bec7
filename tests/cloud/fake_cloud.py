#!/usr/bin/env python3
"""A stand-in for the cloud: the statistics server, the firmware-query server and the package
download, all on one free loopback port, for the tests of the cloud jobs and the downloader.

Prints "PORT n" once it listens, then one line "REQUEST <json>" for every request it receives
(method, path, lower-case headers, body as text), and leaves when its standard input closes.
Each line on standard input is a JSON array of new arguments, which replace the ones it runs
with; "CONFIGURED" and "DONE" answer it. (Starting Python can take seconds: tests reuse one server.)

Routes:
  POST /firmware/dev_query/   the query: one package offer built from --package and --offer
  GET  /packages/<name>       the bytes of --package
  anything else               a report: answered with --report-reply (default {"errorcode":200})

The offer's "product", "branch", "platform" and "status" echo the query unless --offer sets
them; "url" points at /packages/ on this server; "pkgsize" and "md5" describe --package.
"""

import argparse
import hashlib
import json
import os
import socket
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

QUERY_PATH = "/firmware/dev_query/"
PACKAGE_PATH = "/packages/"
NOT_JSON = b"<html>this is not json</html>"

FAULTS = {
    "query-silent": "the query is read and never answered",
    "query-slow": "the query is answered after --delay-ms",
    "query-invalid-json": "the query is answered with a body that is not JSON",
    "query-404": "the query is answered with status 404",
    "report-silent": "reports are read and never answered",
    "download-silent": "a package request is read and never answered",
    "download-stall": "half the package is sent, then nothing more",
    "download-slow": "the package comes in --chunk-size pieces every --delay-ms",
    "download-404": "a package request is answered with status 404 and a short body",
    "download-truncated": "the full length is announced, half is sent, the connection closes",
    "download-fin-with-body": "the connection's end leaves in the same segment as the last byte",
    "download-close-after-body": "the connection closes --delay-ms after the last byte was sent",
    "wrong-size": "the offer announces one byte more than the package has",
    "wrong-md5": "the offer carries the MD5 of other bytes",
}

print_lock = threading.Lock()


def emit(line):
    with print_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def parse_arguments(arguments):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--package", help="file served as the package")
    parser.add_argument("--offer", action="append", default=[], metavar="KEY=TEXT",
                        help="sets a text field of the offer")
    parser.add_argument("--offer-json", action="append", default=[], metavar="KEY=JSON",
                        help="sets a field of the offer to a JSON value")
    parser.add_argument("--query-reply", help="raw body answered to the query instead of the offer")
    parser.add_argument("--report-reply", default='{"errorcode":200}', help="raw body answered to reports")
    parser.add_argument("--report-status", type=int, default=200)
    parser.add_argument("--fault", action="append", default=[], choices=sorted(FAULTS))
    parser.add_argument("--delay-ms", type=int, default=1000)
    parser.add_argument("--chunk-size", type=int, default=4096)
    return parser.parse_args(arguments)


def split_setting(text):
    key, _, value = text.partition("=")
    return key, value


class Cloud:
    def __init__(self):
        self.port = 0
        self.configure([])

    def configure(self, arguments):
        options = parse_arguments(arguments)
        self.options = options
        self.faults = set(options.fault)
        self.package = b""
        self.package_name = "package.bin"
        if options.package:
            with open(options.package, "rb") as handle:
                self.package = handle.read()
            self.package_name = os.path.basename(options.package)

    def offer(self, query):
        offer = {key: query.get(key, "") for key in ("product", "branch", "platform", "status")}
        size = len(self.package) + (1 if "wrong-size" in self.faults else 0)
        digest_of = b"other bytes" if "wrong-md5" in self.faults else self.package
        offer.update({
            "version": query.get("version", "1.0.0.0"),
            "url": "http://127.0.0.1:%d%s%s" % (self.port, PACKAGE_PATH, self.package_name),
            "pkgsize": size,
            "md5": hashlib.md5(digest_of).hexdigest(),
        })
        for key, value in map(split_setting, self.options.offer):
            offer[key] = value
        for key, value in map(split_setting, self.options.offer_json):
            offer[key] = json.loads(value)
        return offer

    def query_reply(self, query):
        if self.options.query_reply is not None:
            return self.options.query_reply.encode()
        if "query-invalid-json" in self.faults:
            return NOT_JSON
        reply = {"errorcode": 200, "reason": "", "packages": [self.offer(query)]}
        return json.dumps(reply).encode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    cloud = None

    def log_message(self, *_):
        pass

    def do_POST(self):
        self.serve()

    def do_GET(self):
        self.serve()

    def serve(self):
        length = int(self.headers.get("content-length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        emit("REQUEST " + json.dumps({
            "method": self.command,
            "path": self.path,
            "headers": {key.lower(): value for key, value in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
        }, sort_keys=True))
        if self.path == QUERY_PATH:
            self.serve_query(body)
        elif self.path.startswith(PACKAGE_PATH):
            self.serve_package()
        else:
            self.serve_report()

    def faulty(self, name):
        return name in self.cloud.faults

    def serve_query(self, body):
        if self.faulty("query-silent"):
            return self.hold()
        if self.faulty("query-slow"):
            time.sleep(self.cloud.options.delay_ms / 1000.0)
        try:
            query = json.loads(body.decode("utf-8"))
        except ValueError:
            query = {}
        status = 404 if self.faulty("query-404") else 200
        self.answer(status, self.cloud.query_reply(query if isinstance(query, dict) else {}))

    def serve_report(self):
        if self.faulty("report-silent"):
            return self.hold()
        self.answer(self.cloud.options.report_status, self.cloud.options.report_reply.encode())

    def serve_package(self):
        data = self.cloud.package
        if self.faulty("download-silent"):
            return self.hold()
        if self.faulty("download-404"):
            return self.answer(404, b"no such package")
        self.send_head(200, len(data))
        half = data[: len(data) // 2]
        if self.faulty("download-truncated"):
            self.wfile.write(half)
            self.wfile.flush()
            self.close_connection = True
            return
        if self.faulty("download-stall"):
            self.wfile.write(half)
            self.wfile.flush()
            return self.hold()
        if self.faulty("download-slow"):
            return self.trickle(data)
        if self.faulty("download-fin-with-body"):
            # Held back until the shutdown: the last piece of the body and the FIN go together,
            # so the client finds the end of the connection waiting as it reads the last byte.
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_CORK, 1)
            self.wfile.write(data)
            self.connection.shutdown(socket.SHUT_WR)
            return
        self.wfile.write(data)
        if self.faulty("download-close-after-body"):
            time.sleep(self.cloud.options.delay_ms / 1000.0)

    def trickle(self, data):
        step = max(1, self.cloud.options.chunk_size)
        try:
            for start in range(0, len(data), step):
                self.wfile.write(data[start:start + step])
                self.wfile.flush()
                time.sleep(self.cloud.options.delay_ms / 1000.0)
        except OSError:
            self.close_connection = True

    def send_head(self, status, length):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def answer(self, status, body):
        self.send_head(status, len(body))
        self.wfile.write(body)

    def hold(self):
        """Keeps the connection open without a word until the client gives up."""
        self.close_connection = True
        self.connection.settimeout(120)
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def server_bind(self):
        # HTTPServer would look its host name up here, which can wait seconds for DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


def main():
    cloud = Cloud()
    cloud.configure(sys.argv[1:])
    Handler.cloud = cloud
    server = Server(("127.0.0.1", 0), Handler)
    cloud.port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit("PORT %d" % cloud.port)
    for line in sys.stdin:
        if line.strip():
            cloud.configure(json.loads(line))
            emit("CONFIGURED")
            emit("DONE")
    # Held connections must not keep the process: leave at once.
    os._exit(0)


if __name__ == "__main__":
    main()
