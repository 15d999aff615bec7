#!/usr/bin/env python3
"""Runs the local HTTP service (bench_local_service) and nginx (one worker) serving the same
32 MiB package, in the same run, under two loads, and prints for each server:

  strangers  while a flood keeps 1000 idle or slow connections from peers outside the address
             pool open (reopening whatever the server closes), a camera of the pool asks
             "/common?cmd=1" on a fresh connection again and again: the slowest and the 99th
             percentile answer, the server's open descriptors;
  downloads  40 slow fetches of the package (64 KiB, then a pause) from the cameras of the
             pool (the pool holds 20, two fetches each): the server's resident memory before,
             at its peak and after, and whether every copy arrived intact.
  pipelined  every camera of the pool sends three downloads in one write: how many whole,
             intact answers came back on each connection, and whether any byte after them
             belonged to no answer (ours answers the first and closes, as its answers say).
  slow bodies
             from 8 cameras, as many connections as each may hold (64 in all), progress reports
             whose bodies arrive one byte every 2 s: how long the server keeps them, and when
             another camera is first answered.
  queries    one camera asks "/query" again and again while another asks "/common" (ours
             only: the local service describes its package, nginx has no such route): the
             slowest and the 99th percentile answer of "/common".

Peers of other addresses are loopback sources (127.0.200.x, 127.1.x.x) bound before connect;
the pool of the service's settings lies on 127.0.N.10. Installs nginx with apt-get when it is
missing (run as root on Debian 12). Exits non-zero when the camera waited 100 ms or more for an
answer from our service (strangers, queries), when its memory grew by more than the allowance
during the downloads, when a download or a pipelined answer arrived damaged, or when our service
kept a slow body past twice its request deadline.

usage: run_local_service.py [--build DIR] [--strangers N] [--probes N] [--downloads N]
                            [--pause SECONDS] [--slow-seconds N]
"""
import argparse
import hashlib
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

from run_http_server import ROOT, build, ensure_tools, sample, start_nginx

RSS_ALLOWANCE_KIB = 64 * 1024
POOL_CAMERAS = 20  # the address pool's size
LATENCY_LIMIT_MS = 100
QUERY = "/download?cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.2.3.4&status=release"
DESCRIBE = "/query?cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&status=release"
SLOW_CAMERAS = 8
SLOW_BODY_BYTES = 100
SLOW_BODY_PAUSE = 2.0


def write_settings(data_dir):
    """The application's default settings with the address pool on loopback (127.0.N.10)."""
    with open(os.path.join(ROOT, "config", "kalven_macos.ini")) as f:
        ini = f.read()
    ini = ini.replace("host_ip_prefix=192.168.", "host_ip_prefix=127.0.")
    ini = ini.replace("host_ip_seg_start=89", "host_ip_seg_start=0")
    ini = ini.replace("host_ip_seg_end=128", "host_ip_seg_end=60")
    os.makedirs(os.path.join(data_dir, "config"), exist_ok=True)
    with open(os.path.join(data_dir, "config", "kalven_macos.ini"), "w") as f:
        f.write(ini)


def start_ours(binary, home, cameras):
    env = dict(os.environ, XDG_DATA_HOME=home, QT_LOGGING_RULES="*.debug=false;*.info=false")
    write_settings(os.path.join(home, "bench_local_service"))
    process = subprocess.Popen([binary, str(cameras)], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    lines = {}
    while "PORT" not in lines:
        line = process.stdout.readline()
        if not line:
            raise RuntimeError("bench_local_service ended early")
        key, _, value = line.strip().partition(" ")
        lines[key] = value
    name, size = lines["PACKAGE"].split()
    package = os.path.join(home, "bench_local_service", "firmware", name)
    per_camera, _, request_ms = (int(v) for v in lines["LIMITS"].split())
    return process, int(lines["PORT"]), lines["ADDRESSES"].split(), package, per_camera, request_ms


def nginx_locations(package):
    return ("location = /download { default_type application/octet-stream; alias %s; }\n"
            "        location = /common { default_type application/json;"
            " return 200 '{\"errorcode\": 200, \"reason\": \"OK\"}'; }" % package)


def connect_from(source, port, timeout=2.0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def stranger_sources(count):
    return ["127.0.200.%d" % (1 + i % 250) if i < 250 else
            "127.1.%d.%d" % (i // 250, 1 + i % 250) for i in range(count)]


class Flood:
    """Keeps `count` connections from stranger addresses open: half idle, half sending a
    request head one header a second; whatever the server closes is opened again."""

    def __init__(self, port, count):
        self.port = port
        self.sources = stranger_sources(count)
        self.sockets = [None] * count
        self.opened = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def refill(self):
        for i, source in enumerate(self.sources):
            if self.sockets[i] is not None or self.stop.is_set():
                continue
            try:
                self.sockets[i] = connect_from(source, self.port)
                self.sockets[i].setblocking(False)
                self.opened += 1
                if i % 2:
                    self.sockets[i].send(b"GET / HTTP/1.1\r\n")
            except OSError:
                self.sockets[i] = None

    def tick(self):
        for i, s in enumerate(self.sockets):
            if s is None:
                continue
            try:
                if s.recv(4096) == b"":
                    raise OSError("closed")
            except BlockingIOError:
                pass
            except OSError:
                s.close()
                self.sockets[i] = None
                continue
            if i % 2:
                try:
                    s.send(b"X-Slow: 1\r\n")
                except OSError:
                    s.close()
                    self.sockets[i] = None

    def run(self):
        while not self.stop.is_set():
            self.refill()
            self.stop.wait(1.0)
            self.tick()

    def __enter__(self):
        self.refill()
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(timeout=30)
        for s in self.sockets:
            if s is not None:
                s.close()


def ask(source, port):
    """Milliseconds from connecting to the whole answer of "/common?cmd=1"."""
    start = time.monotonic()
    with connect_from(source, port, timeout=10) as s:
        s.sendall(b"GET /common?cmd=1 HTTP/1.1\r\nHost: camera\r\nConnection: close\r\n\r\n")
        answer = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    if not answer.startswith(b"HTTP/1.1 200"):
        raise RuntimeError("camera got no answer: %r" % answer[:80])
    return (time.monotonic() - start) * 1000


def strangers(port, pid, camera, args):
    with Flood(port, args.strangers) as flood:
        time.sleep(2)
        before = sample(pid)
        times = []
        for _ in range(args.probes):
            times.append(ask(camera, port))
            time.sleep(0.02)
        during = sample(pid)
        opened = flood.opened
    times.sort()
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    return {"max": times[-1], "p99": p99, "fds": (before[0], during[0]), "opened": opened}


def download(source, port, pause, digest, results, index):
    try:
        with connect_from(source, port, timeout=60) as s:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
            s.sendall(("GET %s HTTP/1.1\r\nHost: camera\r\nConnection: close\r\n\r\n" % QUERY).encode())
            head = b""
            body = hashlib.md5()
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                if b"\r\n\r\n" not in head:
                    head += chunk
                    if b"\r\n\r\n" in head:
                        head, _, rest = head.partition(b"\r\n\r\n")
                        head += b"\r\n\r\n"
                        body.update(rest)
                else:
                    body.update(chunk)
                time.sleep(pause)
        results[index] = head.startswith(b"HTTP/1.1 200") and body.hexdigest() == digest
    except OSError:
        results[index] = False


def downloads(port, pid, sources, package, args):
    with open(package, "rb") as f:
        digest = hashlib.md5(f.read()).hexdigest()
    before = sample(pid)[1]
    results = [False] * len(sources)
    threads = [threading.Thread(target=download, args=(p, port, args.pause, digest, results, i))
               for i, p in enumerate(sources)]
    start = time.monotonic()
    for t in threads:
        t.start()
    peak = before
    while any(t.is_alive() for t in threads):
        peak = max(peak, sample(pid)[1])
        time.sleep(0.25)
    seconds = time.monotonic() - start
    time.sleep(0.5)
    return {"rss": (before, peak, sample(pid)[1]), "intact": sum(results), "seconds": seconds}


class AnswerReader:
    """Reads answers off a connection as they come, each head and then its content-length
    body, hashing the bodies instead of keeping them."""

    def __init__(self):
        self.pending = b""
        self.left = None  # body bytes still to come of the answer being read
        self.digest = None
        self.head = b""
        self.answers = []  # (status line, body md5) of every whole answer

    def feed(self, data):
        self.pending += data
        while self.pending:
            if self.left is None:
                if b"\r\n\r\n" not in self.pending:
                    return
                self.head, _, self.pending = self.pending.partition(b"\r\n\r\n")
                self.left = 0
                for line in self.head.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        self.left = int(value.strip())
                self.digest = hashlib.md5()
            take = self.pending[:self.left]
            self.digest.update(take)
            self.left -= len(take)
            self.pending = self.pending[len(take):]
            if self.left:
                return
            self.answers.append((self.head.split(b"\r\n")[0], self.digest.hexdigest()))
            self.left = None

    def stray(self):
        """Bytes that belong to no whole answer."""
        return len(self.pending) + (len(self.head) if self.left else 0)


def pipelined_one(source, port, digest, results, index):
    """Three downloads in one write; the last asks to close, so that a server that answers
    them all ends the connection too."""
    request = "GET %s HTTP/1.1\r\nHost: camera\r\n%s\r\n"
    data = (request % (QUERY, "") * 2 + request % (QUERY, "Connection: close\r\n")).encode()
    reader = AnswerReader()
    try:
        with connect_from(source, port, timeout=60) as s:
            s.sendall(data)
            while True:
                chunk = s.recv(1 << 20)
                if not chunk:
                    break
                reader.feed(chunk)
    except OSError:
        results[index] = (0, 0, -1)
        return
    intact = sum(1 for status, md5 in reader.answers if status.startswith(b"HTTP/1.1 200") and md5 == digest)
    results[index] = (len(reader.answers), intact, reader.stray())


def pipelined(port, sources, package):
    with open(package, "rb") as f:
        digest = hashlib.md5(f.read()).hexdigest()
    results = [None] * len(sources)
    threads = [threading.Thread(target=pipelined_one, args=(p, port, digest, results, i))
               for i, p in enumerate(sources)]
    start = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return {"answers": sum(r[0] for r in results), "intact": sum(r[1] for r in results),
            "stray": sum(max(r[2], 0) for r in results), "failed": sum(1 for r in results if r[2] < 0),
            "connections": len(sources), "seconds": time.monotonic() - start}


def slow_bodies(port, addresses, per_camera, seconds):
    """Progress reports from SLOW_CAMERAS cameras, `per_camera` connections each, whose bodies
    trickle in; meanwhile another camera asks "/common" on fresh connections."""
    sockets = []
    start = time.monotonic()
    for source in addresses[:SLOW_CAMERAS]:
        for _ in range(per_camera):
            try:
                s = connect_from(source, port)
                s.sendall(b"POST / HTTP/1.1\r\nHost: camera\r\nContent-Length: %d\r\n\r\n{"
                          % SLOW_BODY_BYTES)
                s.setblocking(False)
                sockets.append(s)
            except OSError:
                pass
    opened = len(sockets)
    closed_at = []
    first_answer = None
    asks = refused = 0
    next_byte = start
    camera = addresses[SLOW_CAMERAS]
    while time.monotonic() - start < seconds:
        now = time.monotonic()
        for s in list(sockets):
            try:
                if s.recv(4096) == b"":
                    raise OSError("closed")
                continue
            except BlockingIOError:
                pass
            except OSError:
                closed_at.append(now - start)
                sockets.remove(s)
                s.close()
                continue
            if now >= next_byte:
                try:
                    s.send(b" ")
                except OSError:
                    pass
        if now >= next_byte:
            next_byte = now + SLOW_BODY_PAUSE
        if first_answer is None:
            asks += 1
            try:
                ask(camera, port)
                first_answer = time.monotonic() - start
            except (OSError, RuntimeError):
                refused += 1
        time.sleep(0.05)
    for s in sockets:
        s.close()
    return {"opened": opened, "closed": len(closed_at), "held": max(closed_at) if closed_at else None,
            "still_open": len(sockets), "first_answer": first_answer, "refused": refused}


def queries(port, addresses, probes):
    """One camera asks "/query" without a pause while another asks "/common"."""
    stop = threading.Event()
    asked = [0]

    def loop():
        while not stop.is_set():
            with connect_from(addresses[1], port, timeout=30) as s:
                s.sendall(("GET %s HTTP/1.1\r\nHost: camera\r\n\r\n" % DESCRIBE).encode())
                while s.recv(65536):
                    pass
            asked[0] += 1

    thread = threading.Thread(target=loop, daemon=True)
    thread.start()
    times = []
    for _ in range(probes):
        times.append(ask(addresses[0], port))
        time.sleep(0.01)
    stop.set()
    thread.join(timeout=30)
    times.sort()
    return {"max": times[-1], "p99": times[min(len(times) - 1, int(len(times) * 0.99))],
            "queries": asked[0]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--strangers", type=int, default=1000)
    parser.add_argument("--probes", type=int, default=200)
    parser.add_argument("--downloads", type=int, default=40)
    parser.add_argument("--pause", type=float, default=0.02)
    parser.add_argument("--slow-seconds", type=float, default=25.0)
    args = parser.parse_args()

    ensure_tools()
    binary = build(args.build, "bench_local_service")
    with tempfile.TemporaryDirectory() as home:
        ours, port, addresses, package, per_camera, request_ms = start_ours(binary, home, POOL_CAMERAS)
        # nginx's workers do not run as root: they must be able to read the package.
        for path in (home, os.path.dirname(os.path.dirname(package)), os.path.dirname(package)):
            os.chmod(path, 0o755)
        os.chmod(package, 0o644)
        nginx, nginx_port, nginx_pid = start_nginx(home, nginx_locations(package))
        camera = addresses[0]
        sources = [addresses[i % len(addresses)] for i in range(args.downloads)]
        servers = [("local", port, ours.pid), ("nginx", nginx_port, nginx_pid)]
        try:
            flood = {name: strangers(p, pid, camera, args) for name, p, pid in servers}
            described = queries(port, addresses, args.probes)
            loads = {name: downloads(p, pid, sources, package, args) for name, p, pid in servers}
            piped = {name: pipelined(p, addresses, package) for name, p, pid in servers}
            slow = {name: slow_bodies(p, addresses, per_camera, args.slow_seconds)
                    for name, p, pid in servers}
        finally:
            ours.stdin.close()
            ours.wait(timeout=30)
            nginx.terminate()
            nginx.wait(timeout=10)
        size = os.path.getsize(package) if os.path.exists(package) else 0

    print("strangers: %d idle or slow connections from other peers kept open, %d camera requests"
          % (args.strangers, args.probes))
    for name, r in flood.items():
        print("%-6s camera answered in at most %6.1f ms (p99 %5.1f ms)  fds %d -> %d  "
              "stranger connects %d" % (name, r["max"], r["p99"], r["fds"][0], r["fds"][1],
                                        r["opened"]))
    print("downloads: %d slow fetches of a %.1f MiB package from %d cameras, 64 KiB then %.0f ms"
          " pause" % (len(sources), size / 1048576.0, len(addresses), args.pause * 1000))
    for name, r in loads.items():
        before, peak, after = r["rss"]
        print("%-6s rss %d -> peak %d -> %d KiB  intact %d/%d  %.1f s"
              % (name, before, peak, after, r["intact"], len(sources), r["seconds"]))

    print("queries: one camera asks /query without a pause, another /common %d times"
          % args.probes)
    print("%-6s camera answered in at most %6.1f ms (p99 %5.1f ms)  queries answered %d"
          % ("local", described["max"], described["p99"], described["queries"]))
    print("pipelined: %d connections, three downloads in one write each" % len(addresses))
    for name, r in piped.items():
        print("%-6s whole answers %d  intact %d  bytes after them %d  failed connections %d  %.1f s"
              % (name, r["answers"], r["intact"], r["stray"], r["failed"], r["seconds"]))
    print("slow bodies: %d cameras x %d connections, one body byte every %.0f s; local request"
          " deadline %.1f s" % (SLOW_CAMERAS, per_camera, SLOW_BODY_PAUSE, request_ms / 1000.0))
    for name, r in slow.items():
        held = "%.1f s" % r["held"] if r["held"] is not None else "-"
        first = "%.1f s" % r["first_answer"] if r["first_answer"] is not None else "never"
        print("%-6s opened %d  closed by the server %d (the last after %s), still open %d after"
              " %.0f s  other camera first answered after %s (%d tries refused)"
              % (name, r["opened"], r["closed"], held, r["still_open"], args.slow_seconds, first,
                 r["refused"]))

    ours_flood, ours_load = flood["local"], loads["local"]
    failures = []
    if ours_flood["max"] >= LATENCY_LIMIT_MS:
        failures.append("camera waited %.0f ms" % ours_flood["max"])
    if described["max"] >= LATENCY_LIMIT_MS:
        failures.append("camera waited %.0f ms beside /query" % described["max"])
    ours_piped = piped["local"]
    if ours_piped["intact"] != ours_piped["answers"] or ours_piped["stray"] or ours_piped["failed"]:
        failures.append("damaged pipelined answers")
    ours_slow = slow["local"]
    if ours_slow["still_open"] or (ours_slow["held"] or 0) > 2 * request_ms / 1000.0:
        failures.append("slow bodies kept")
    if ours_load["rss"][1] - ours_load["rss"][0] > RSS_ALLOWANCE_KIB:
        failures.append("memory grew")
    if ours_load["intact"] != len(sources):
        failures.append("damaged downloads")
    if failures:
        print("FAILED: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
