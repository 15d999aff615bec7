"""The upgrade's patch list ("bspt", one binary patch per segment of at most 8 MiB) beside
`xdelta3 -e -9` run on the same 8 MiB segments, for run_package_bench.py.

1. The 32 MiB bench pair: wall time, processor time, peak memory and the bytes of the segment
   patches; ours free to use every core (the segments are patched on worker threads),
   xdelta3 on one core (it has one thread), its time and bytes the sums over the segments and
   its peak the largest. Goals: at most 3 s and 150 MB, patches no larger than 2088722 bytes
   (the sum before the segment patches were made on threads).
2. Tiled pairs of 8, 32 and 128 MiB: the same figures for each, and the time of ours on one
   core (its processor work) with the growth from 8 to 128 MiB over linear (16x). Goal:
   within 20 % of linear.

Every list is checked by applying its patches, in a process of its own after the timing.
"""
import os
import subprocess
import sys
import time

SEGMENT = 8 * 2**20
BYTES_BEFORE = 2088722
MB = 1e6


def one_core():
    core = min(os.sched_getaffinity(0))
    return lambda: os.sched_setaffinity(0, {core})


def run(args, pinned):
    """Runs a command; returns (stdout, wall s, processor s, peak MB)."""
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             preexec_fn=one_core() if pinned else None)
    out = child.stdout.read().decode()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(args))
    return out, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024 / MB


def figures(out):
    return dict(item.split("=", 1) for item in out.split())


def ours(bench, folder, pinned=False):
    """(wall s, processor s, peak MB, patch bytes) of the patch list, timed inside."""
    out, _, _, peak = run([bench, "list", folder], pinned)
    found = figures(out)
    run([bench, "checklist", folder], pinned=False)
    return (int(found["list_ms"]) / 1e3, int(found["list_cpu_ms"]) / 1e3, peak,
            int(found["patch_bytes"]))


def segments(path, folder, name):
    with open(path, "rb") as image:
        data = image.read()
    paths = []
    for k, start in enumerate(range(0, len(data), SEGMENT)):
        paths.append(os.path.join(folder, "%s%d.seg" % (name, k)))
        with open(paths[-1], "wb") as out:
            out.write(data[start:start + SEGMENT])
    return paths


def xdelta(folder):
    """The same figures for xdelta3 -e -9 on each 8 MiB segment."""
    olds = segments(os.path.join(folder, "old.bin"), folder, "old")
    news = segments(os.path.join(folder, "new.bin"), folder, "new")
    wall = cpu = peak = 0.0
    size = 0
    for old, new in zip(olds, news):
        patch = new + ".vcdiff"
        _, w, c, p = run(["xdelta3", "-e", "-9", "-f", "-s", old, new, patch], pinned=True)
        wall, cpu, peak = wall + w, cpu + c, max(peak, p)
        size += os.path.getsize(patch)
        for path in (old, new, patch):
            os.remove(path)
    return wall, cpu, peak, size


def row(name, figures_):
    wall, cpu, peak, size = figures_
    print("  %-36s %7.2f %7.2f %8.0f %11d" % (name, wall, cpu, peak, size))


def header(title):
    print(title)
    print("  %-36s %7s %7s %8s %11s" % ("", "wall s", "cpu s", "peak MB", "patch bytes"))


def bench_pair(bench, folder):
    run([bench, "images", folder], pinned=False)
    header("Patch list of the 32 MiB bench pair (load average %.1f on %d cores)"
           % (os.getloadavg()[0], os.cpu_count()))
    ours_ = ours(bench, folder)
    row("patch list, threads", ours_)
    row("xdelta3 -e -9, same 8 MiB segments", xdelta(folder))
    print("  goals: at most 3 s and 150 MB, at most %d bytes: %s" % (
        BYTES_BEFORE, "met" if ours_[0] <= 3 and ours_[2] <= 150 and ours_[3] <= BYTES_BEFORE
        else "NOT met"))


def growth(bench, folder):
    header("Tiled pairs of 8 MiB units (load average %.1f)" % os.getloadavg()[0])
    one_core_times = {}
    for mib in (8, 32, 128):
        run([bench, "scaled", folder, str(mib)], pinned=False)
        row("%3d MiB patch list, threads" % mib, ours(bench, folder))
        pinned = ours(bench, folder, pinned=True)
        row("%3d MiB patch list, one core" % mib, pinned)
        row("%3d MiB xdelta3 -e -9, 8 MiB segments" % mib, xdelta(folder))
        one_core_times[mib] = pinned[0]
    ratio = one_core_times[128] / one_core_times[8]
    print("  one core, 8 -> 128 MiB: %.1fx for 16x the size, %.2f of linear (goal: 0.8-1.2)"
          % (ratio, ratio / 16))


def patch_lists(bench, tmp):
    folder = os.path.join(tmp, "lists")
    os.makedirs(folder, exist_ok=True)
    bench_pair(bench, folder)
    growth(bench, folder)
