#!/usr/bin/env python3
"""Runs wrk against bench_http_server and against nginx (one worker) serving the same small
body, in the same run, at each number of connections (64 and 512 by default), and prints for
each: both servers' requests per second, our rate as a share of nginx's, and the errors wrk saw
(responses other than 2xx/3xx, and socket errors: connect, read, write, time-out). Then each
server's threads, open file descriptors and resident memory after the warm-up (eight one-second
runs at every number of connections) and again at the end.

Both servers answer on one thread: nginx with its one worker process, ours on the thread of its
event loop; the printout gives our thread count so that any other thread would show.

Installs wrk and nginx with apt-get when they are missing (run as root on Debian 12).
Exits non-zero when a run had errors, when our server's descriptors or memory grew by more
than the allowance between the two samples, or when it reached less than 0.8 of nginx's rate at
any number of connections.

With --cpus SERVER:CLIENTS (for example 0:1 or 2:3,4) both servers run on the CPU SERVER and
wrk on the CPUS CLIENTS: on a busy machine, unpinned servers meet wrk's threads and other work on
their core in different measure from round to round, and the ratio then measures the scheduler.

usage: run_http_server.py [--build DIR] [--seconds N] [--connections N[,N...]] [--threads N]
                          [--rounds N] [--cpus SERVER:CLIENTS]
"""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BODY = "hello, world\n"
RSS_ALLOWANCE_KIB = 2048
# Each run at many connections opens and closes every one of them; the heap of our server
# settles after about eight such runs (measured: 14.8 -> 22.6 MiB, then within 0.1 MiB).
WARM_UP_RUNS = 8
GOAL_RATIO = 0.8
# Command prefixes that pin the servers and wrk to CPUs (empty: unpinned); set from --cpus.
SERVER_PIN = []
CLIENT_PIN = []


def ensure_tools():
    missing = [pkg for pkg, tool in (("wrk", "wrk"), ("nginx", "nginx"))
               if shutil.which(tool) is None and not os.path.exists("/usr/sbin/" + tool)]
    if missing:
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-q"], check=True, env=env)
        subprocess.run(["apt-get", "install", "-y", "-q", "--no-install-recommends"] + missing,
                       check=True, env=env)


def build(build_dir, target="bench_http_server"):
    """Builds the benchmark `target` in Release in `build_dir`; returns its path."""
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j3", "--target", target],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bench", target)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_listening(port, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nothing listens on port %d" % port)


def start_ours(binary):
    process = subprocess.Popen(SERVER_PIN + [binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(process.stdout.readline().split()[1])
    return process, port, process.pid


def start_nginx(workdir, locations=None):
    """nginx with one worker on a free port; `locations` are the server block's locations
    (by default every path answers BODY). Returns the process, the port and the worker's pid."""
    port = free_port()
    if locations is None:
        locations = 'location / { default_type text/plain; return 200 "%s"; }' % BODY.replace("\n", "\\n")
    conf = os.path.join(workdir, "nginx.conf")
    with open(conf, "w") as f:
        f.write("""worker_processes 1;
daemon off;
master_process on;
pid %(dir)s/nginx.pid;
error_log %(dir)s/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    sendfile on;
    server {
        listen 127.0.0.1:%(port)d;
        %(locations)s
    }
}
""" % {"dir": workdir, "port": port, "locations": locations})
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    process = subprocess.Popen(SERVER_PIN + [nginx, "-p", workdir, "-c", conf, "-e", workdir + "/error.log"])
    wait_listening(port)
    workers = subprocess.run(["pgrep", "-P", str(process.pid)], capture_output=True,
                             text=True).stdout.split()
    return process, port, int(workers[0])


def sample(pid):
    fds = len(os.listdir("/proc/%d/fd" % pid))
    with open("/proc/%d/status" % pid) as f:
        rss = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
    return fds, rss


def thread_count(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"Threads:\s+(\d+)", f.read()).group(1))


def wrk(port, seconds, connections, threads):
    """One wrk run; returns the rate and the errors as {"non-2xx": n, "socket": n}."""
    out = subprocess.run(CLIENT_PIN + ["wrk", "-t%d" % threads, "-c%d" % connections, "-d%ds" % seconds,
                          "http://127.0.0.1:%d/" % port], check=True, capture_output=True,
                         text=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    socket_errors = sum(int(n) for n in re.findall(r"(?:connect|read|write|timeout) (\d+)", out))
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    errors = {"non-2xx": int(non2xx.group(1)) if non2xx else 0, "socket": socket_errors}
    check = subprocess.run(["curl", "-s", "http://127.0.0.1:%d/" % port], capture_output=True,
                           text=True).stdout
    if check != BODY:
        errors["non-2xx"] += 1
    return rate, errors


def warm_up(servers, args):
    """Short runs at every number of connections; returns each server's sample after them."""
    for _name, port, _pid in servers:
        for connections in args.connections:
            for _ in range(WARM_UP_RUNS):
                wrk(port, 1, connections, args.threads)
    time.sleep(0.5)  # let closed connections be released
    return {name: sample(pid) for name, _port, pid in servers}


def measure(servers, connections, args):
    """Alternates the servers round by round, so that both see the same machine load; returns
    each one's best rate and its summed errors."""
    results = {name: {"rate": 0.0, "non-2xx": 0, "socket": 0} for name, _port, _pid in servers}
    for _ in range(args.rounds):
        for name, port, _pid in servers:
            rate, errors = wrk(port, args.seconds, connections, args.threads)
            result = results[name]
            result["rate"] = max(result["rate"], rate)
            result["non-2xx"] += errors["non-2xx"]
            result["socket"] += errors["socket"]
    return results


def report_rates(connections, results):
    ours, ref = results["qhttp"], results["nginx"]
    ratio = ours["rate"] / ref["rate"]
    print("%4d connections: qhttp %8.0f req/s  nginx %8.0f req/s  ratio %.2f (goal %.2f)"
          % (connections, ours["rate"], ref["rate"], ratio, GOAL_RATIO))
    for name in ("qhttp", "nginx"):
        print("                  %-6s errors: non-2xx %d, socket %d"
              % (name, results[name]["non-2xx"], results[name]["socket"]))
    return ratio


def report_samples(name, pid, before, after):
    print("%-6s threads %d  fds %d -> %d  rss after warm-up %d KiB, at the end %d KiB (%+d)"
          % (name, thread_count(pid), before[0], after[0], before[1], after[1],
             after[1] - before[1]))


def run(servers, args):
    """Measures every number of connections; returns the failures found."""
    failures = []
    before = warm_up(servers, args)
    for connections in args.connections:
        results = measure(servers, connections, args)
        ratio = report_rates(connections, results)
        if any(results[name]["non-2xx"] or results[name]["socket"] for name in results):
            failures.append("errors at %d connections" % connections)
        if ratio < GOAL_RATIO:
            failures.append("below %.1f of nginx at %d connections" % (GOAL_RATIO, connections))
    time.sleep(0.5)  # let closed connections be released
    for name, _port, pid in servers:
        after = sample(pid)
        report_samples(name, pid, before[name], after)
        if name == "qhttp" and (after[0] > before[name][0]
                                or after[1] - before[name][1] > RSS_ALLOWANCE_KIB):
            failures.append("growth")
    return failures


def pin_cpus(text):
    """Parses SERVER:CLIENTS and sets the pinning prefixes; returns both parts."""
    server, _, clients = text.partition(":")
    if not server.isdigit() or not clients or not all(c.isdigit() for c in clients.split(",")):
        raise argparse.ArgumentTypeError("expected SERVER:CLIENTS, for example 0:1 or 2:3,4")
    SERVER_PIN[:] = ["taskset", "-c", server]
    CLIENT_PIN[:] = ["taskset", "-c", clients]
    return server, clients


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--connections", default="64,512",
                        type=lambda text: [int(n) for n in text.split(",")])
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--cpus", type=pin_cpus, metavar="SERVER:CLIENTS")
    args = parser.parse_args()

    ensure_tools()
    binary = build(args.build)
    print("wrk -t%d -d%ds, best of %d alternating rounds, body %d bytes, keep-alive; "
          "nginx with one worker%s"
          % (args.threads, args.seconds, args.rounds, len(BODY),
             "; servers on CPU %s, wrk on CPUs %s" % args.cpus if args.cpus else ""))
    with tempfile.TemporaryDirectory() as workdir:
        ours, our_port, our_pid = start_ours(binary)
        nginx, nginx_port, nginx_pid = start_nginx(workdir)
        try:
            failures = run([("qhttp", our_port, our_pid), ("nginx", nginx_port, nginx_pid)],
                           args)
        finally:
            ours.stdin.close()
            ours.wait(timeout=10)
            nginx.terminate()
            nginx.wait(timeout=10)

    if failures:
        print("FAILED: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
