#!/usr/bin/env python3
"""Runs bench_responsive in each cloud scenario and prints its figures beside their goals.

The application runs with four simulated cameras (offscreen, a fresh data folder each run)
through its flows: cameras plugged and unplugged, ten quick taps on Tap Lock, selections, the
settings panel and the language switch; then the Vuro stops answering its requests while the
user goes on (presets, taps, selections, the settings panel's dialogs) and answers again, once
with its replies lost ("silent") and once each with every reply 3, 5 and 8 s late ("late3s",
"late5s", "late8s"); then four cameras are plugged in together and the window is closed while
a report is on its way.
Figures:

- longest stall of the window's thread (goal: at most 100 ms), and the phase it fell in; the
  phase in which the camera's first request times out ("silent-first", "late3s-first", ...)
  may hold the thread once for one request time-out (goal: at most 2 x 1000 ms, and the 100 ms
  any turn of the loop may take) and is shown on its own row;
- the same less the time the thread was ready to run but had no CPU: its own work, computing
  or blocked; and the longest CPU time the thread spent between two turns of its event loop,
  the figure the machine's load changes least (the bench of an older build may print neither:
  "-"). Per phase, "stall / own / cpu";
- exit: from the window closing to the end of the process (goal: at most 500 ms);
- cameras plugged together: when the first, second and last were announced after being
  plugged in (goal: all within their own waits, 500 + 4500 ms and their set-up, of the plug);
- the log's lines about reports: connecting time-outs of reports, and the line saying the
  statistics host is a placeholder (with the placeholder host: no time-out, one such line).

Cloud scenarios: "blackhole" (statistics and query servers on a loopback port that never
answers), "unresolvable" (both on a name that does not resolve), "placeholder" (the build's
statistics host, queries to a name that does not resolve) and "dns-blackhole" (as
"unresolvable", but in network and mount namespaces of its own whose name server takes every
query and never answers; needs unshare, run as root).

With --before DIR the same bench of another build (for example the code before a change) runs
first and both columns are printed. With --runs N each build runs N times per scenario, the two
builds taking turns so that both meet the same load; each figure then shows every run's value,
and the longest stall of each phase is shown as the lowest and highest of the runs. With
--cpus LIST the bench runs on those CPUs only (taskset), for example "0,1" for a 2-core machine.

usage: run_responsive.py [--build DIR] [--before DIR] [--scenarios a,b] [--cycles N] [--runs N]
                         [--cpus LIST]
"""
import argparse
import glob
import os
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENARIOS = ["blackhole", "unresolvable", "placeholder", "dns-blackhole"]
REPORT_TIMEOUTS = ("Connecting timeout: PushToServer failed",
                   "Connecting timeout: PushDevUsageState failed")
PLACEHOLDER_LINE = "is a placeholder of the build"
STALL_GOAL_MS = 100.0
# The phases in which a camera's first request times out (their names end so): one request's
# wait (1000 ms, resend, 1000 ms) is allowed there once, with the time any turn of the loop may
# take.
FIRST_TIMEOUT_SUFFIX = "-first"
REQUEST_TIMEOUT_MS = 2 * 1000.0 + STALL_GOAL_MS
EXIT_GOAL_MS = 500.0
ARRIVAL_WAITS_MS = 500 + 4500


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j3", "--target", "bench_responsive",
                    "kalven_translations"], check=True, stdout=subprocess.DEVNULL)


def binary(build_dir):
    return os.path.join(build_dir, "bench", "bench_responsive")


def run(path, scenario, cycles, cpus):
    """One run in a fresh data folder: the figures, the exit time and the log's lines."""
    with tempfile.TemporaryDirectory(prefix="kalven-responsive-") as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=home, HOME=home,
                   KALVEN_PLATFORM="sim")
        env.pop("KALVEN_SIM", None)
        command = [path, "--cloud", scenario, "--cycles", str(cycles)]
        if scenario == "dns-blackhole":
            command = ["unshare", "-mn", sys.executable, os.path.abspath(__file__),
                       "--inside-dns-blackhole", home, path, "--cloud", "unresolvable",
                       "--cycles", str(cycles)]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 env=env)
        out = child.stdout.read().decode()
        child.wait()
        ended_ms = time.monotonic() * 1000.0
        figures = {}
        for line in out.splitlines():
            name, _, value = line.partition(" ")
            figures[name] = value
        if child.returncode != 0 or "close.monotonic_ms" not in figures:
            sys.exit("bench failed (%s, %s): exit %d\n%s" % (path, scenario, child.returncode, out))
        ended_ms = float(figures.get("ended.monotonic_ms", ended_ms))
        figures["exit_ms"] = ended_ms - float(figures["close.monotonic_ms"])
        lines = log_lines(home)
        figures["report_timeouts"] = sum(any(t in line for t in REPORT_TIMEOUTS) for line in lines)
        figures["placeholder_lines"] = sum(PLACEHOLDER_LINE in line for line in lines)
        return figures


def inside_dns_blackhole(home, command):
    """In fresh network and mount namespaces: loopback up, a name server on it that takes
    every query and never answers, then the bench; prints when the bench ended."""
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    resolv = os.path.join(home, "resolv.conf")
    with open(resolv, "w") as conf:
        conf.write("nameserver 127.0.0.1\n")
    subprocess.run(["mount", "--bind", resolv, "/etc/resolv.conf"], check=True)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 53))
    tcp = socket.socket()
    tcp.bind(("127.0.0.1", 53))
    tcp.listen(0)
    child = subprocess.run(command)
    print("ended.monotonic_ms %.3f" % (time.monotonic() * 1000.0), flush=True)
    return child.returncode


def log_lines(home):
    lines = []
    for path in glob.glob(os.path.join(home, "**", "*.log*"), recursive=True):
        with open(path, errors="replace") as log:
            lines.extend(log)
    return lines


def phase_stalls(figures, kind="stall"):
    """(phase, longest stall or own time in ms) in the order the bench printed them."""
    prefix = kind + "."
    return [(k[len(prefix):-len("_ms")], float(v)) for k, v in figures.items()
            if k.startswith(prefix) and k.endswith("_ms") and k != prefix + "max_ms"]


def times_out_first(phase):
    return phase.endswith(FIRST_TIMEOUT_SUFFIX)


def phase_goal(phase):
    return REQUEST_TIMEOUT_MS if times_out_first(phase) else STALL_GOAL_MS


def longest_stall(figures, kind="stall"):
    """The longest of the phases held to the general goal."""
    phases = [p for p in phase_stalls(figures, kind) if not times_out_first(p[0])]
    if not phases:
        return "-"
    phase, value = max(phases, key=lambda item: item[1])
    return "%.0f (%s)" % (value, phase)


def arrivals(figures):
    times = sorted(float(t) for t in figures["appear.together_ms"].split())
    if len(times) < 2:
        return "missing"
    return "%.0f / %.0f / %.0f" % (times[0], times[1], times[-1])


def span(runs, kind, phase):
    """The lowest and highest of the runs' figure, "-" where the bench does not print it."""
    values = [dict(phase_stalls(r, kind)).get(phase) for r in runs]
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    if len(values) == 1:
        return "%.0f" % values[0]
    return "%.0f-%.0f" % (min(values), max(values))


ROWS = [
    ("longest stall, ms (phase)", "<= %.0f" % STALL_GOAL_MS, longest_stall),
    ("longest own work, ms (phase)", "<= %.0f" % STALL_GOAL_MS,
     lambda f: longest_stall(f, "own")),
    ("longest CPU in one turn, ms (phase)", "<= %.0f" % STALL_GOAL_MS,
     lambda f: longest_stall(f, "cpu")),
    ("exit after close, ms", "<= %.0f" % EXIT_GOAL_MS, lambda f: "%.0f" % f["exit_ms"]),
    ("plugged together: 1st/2nd/last, ms", "all <= %d + set-up" % ARRIVAL_WAITS_MS, arrivals),
    ("report time-outs logged", "placeholder: 0", lambda f: str(f["report_timeouts"])),
    ("'placeholder' lines logged", "placeholder: 1", lambda f: str(f["placeholder_lines"])),
    ("phases timed out", "none", lambda f: f.get("timed_out", "") or "none"),
]


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--inside-dns-blackhole":
        sys.exit(inside_dns_blackhole(sys.argv[2], sys.argv[3:]))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--before", help="build folder of the code to compare with (built)")
    parser.add_argument("--scenarios", default=",".join(SCENARIOS))
    parser.add_argument("--cycles", type=int, default=3)
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--cpus", help="CPUs the bench may run on, as taskset takes them")
    args = parser.parse_args()
    if not args.no_build:
        build(args.build)
    columns = ([("before", binary(args.before))] if args.before else []) + [
        ("after" if args.before else "figure", binary(args.build))]

    width = 24 if args.runs == 1 else 20 * args.runs
    print("%-13s %-36s %-22s %s" % ("cloud", "figure", "goal",
                                     "  ".join("%-*s" % (width, c) for c, _ in columns)))
    for scenario in args.scenarios.split(","):
        results = [[] for _ in columns]
        for _ in range(args.runs):
            for column, (_, path) in enumerate(columns):
                results[column].append(run(path, scenario, args.cycles, args.cpus))
        rows = [(label, goal, ["; ".join(show(r) for r in runs) for runs in results])
                for label, goal, show in ROWS]
        for phase, _ in phase_stalls(results[-1][0]):
            rows.append(("%s: stall / own / cpu, ms" % phase, "<= %.0f" % phase_goal(phase),
                         [" / ".join(span(runs, kind, phase) for kind in ("stall", "own", "cpu"))
                          for runs in results]))
        for label, goal, cells in rows:
            print("%-13s %-36s %-22s %s" % (scenario, label, goal,
                                             "  ".join("%-*s" % (width, c) for c in cells)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
