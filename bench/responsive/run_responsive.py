#!/usr/bin/env python3
"""Runs bench_responsive in each cloud scenario and prints its figures beside their goals.

The application runs with four simulated cameras (offscreen, a fresh data folder each run)
through its flows: cameras plugged and unplugged, ten quick taps on Tap Lock, selections, the
settings panel and the language switch; then four cameras are plugged in together and the
window is closed while a report is on its way. Figures:

- longest stall of the window's thread (goal: at most 100 ms), and the phase it fell in;
- exit: from the window closing to the end of the process (goal: at most 500 ms);
- cameras plugged together: when the first, second and last were announced after being
  plugged in (goal: all within their own waits, 500 + 4500 ms and their set-up, of the plug);
- lines of the log that say "Connecting timeout" (with the placeholder host: none).

With --before DIR the same bench of another build (for example the code before a change) runs
first and both columns are printed.

usage: run_responsive.py [--build DIR] [--before DIR] [--scenarios a,b] [--cycles N]
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENARIOS = ["blackhole", "unresolvable", "placeholder"]
STALL_GOAL_MS = 100.0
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


def run(path, scenario, cycles):
    """One run in a fresh data folder: the figures, the exit time and the log's time-outs."""
    with tempfile.TemporaryDirectory(prefix="kalven-responsive-") as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=home, HOME=home,
                   KALVEN_PLATFORM="sim")
        env.pop("KALVEN_SIM", None)
        child = subprocess.Popen([path, "--cloud", scenario, "--cycles", str(cycles)],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        out = child.stdout.read().decode()
        child.wait()
        ended_ms = time.monotonic() * 1000.0
        figures = {}
        for line in out.splitlines():
            name, _, value = line.partition(" ")
            figures[name] = value
        if child.returncode != 0 or "close.monotonic_ms" not in figures:
            sys.exit("bench failed (%s, %s): exit %d\n%s" % (path, scenario, child.returncode, out))
        figures["exit_ms"] = ended_ms - float(figures["close.monotonic_ms"])
        figures["timeouts_logged"] = count_in_logs(home, "Connecting timeout")
        return figures


def count_in_logs(home, text):
    count = 0
    for path in glob.glob(os.path.join(home, "**", "*.log*"), recursive=True):
        with open(path, errors="replace") as log:
            count += sum(text in line for line in log)
    return count


def longest_stall(figures):
    phases = [(float(v), k[len("stall."):-len("_ms")]) for k, v in figures.items()
              if k.startswith("stall.") and k != "stall.max_ms"]
    value, phase = max(phases)
    return "%.0f (%s)" % (value, phase)


def arrivals(figures):
    times = sorted(float(t) for t in figures["appear.together_ms"].split())
    if len(times) < 2:
        return "missing"
    return "%.0f / %.0f / %.0f" % (times[0], times[1], times[-1])


ROWS = [
    ("longest stall, ms (phase)", "<= %.0f" % STALL_GOAL_MS, longest_stall),
    ("exit after close, ms", "<= %.0f" % EXIT_GOAL_MS, lambda f: "%.0f" % f["exit_ms"]),
    ("plugged together: 1st/2nd/last, ms", "all <= %d + set-up" % ARRIVAL_WAITS_MS, arrivals),
    ("'Connecting timeout' log lines", "placeholder: 0", lambda f: str(f["timeouts_logged"])),
    ("phases timed out", "none", lambda f: f.get("timed_out", "") or "none"),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--before", help="build folder of the code to compare with (built)")
    parser.add_argument("--scenarios", default=",".join(SCENARIOS))
    parser.add_argument("--cycles", type=int, default=3)
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    if not args.no_build:
        build(args.build)
    columns = ([("before", binary(args.before))] if args.before else []) + [
        ("after" if args.before else "figure", binary(args.build))]

    print("%-13s %-36s %-22s %s" % ("cloud", "figure", "goal",
                                     "  ".join("%-18s" % c for c, _ in columns)))
    for scenario in args.scenarios.split(","):
        results = [run(path, scenario, args.cycles) for _, path in columns]
        for label, goal, show in ROWS:
            print("%-13s %-36s %-22s %s" % (scenario, label, goal,
                                             "  ".join("%-18s" % show(r) for r in results)))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
