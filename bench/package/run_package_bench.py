#!/usr/bin/env python3
"""Runs bench_package beside the reference tools and prints the figures.

1. The upgrade's patch list of a 32 MiB firmware-like image pair (code-like bytes, a changed
   region, several MiB of 0xFF padding), patched in 8 MiB segments, next to `xdelta3 -e -9` on
   the same segments, and its growth over tiled pairs of 8, 32 and 128 MiB: see
   patch_list_bench.py.
2. LZMA upload file of a 1 MiB patch head.
3. Verification of a 64 MiB package next to `md5sum` of the same file (best of ROUNDS).

Each job runs in a process of its own, so that its peak memory (from wait4) is its own.

usage: run_package_bench.py [--build DIR] [--rounds N] [--verification-only]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from patch_list_bench import figures, patch_lists, run

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", "bench_package"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bench", "bench_package")


def verification(bench, tmp, rounds):
    """Verification of a 64 MiB package and md5sum of the same file, in turns, ROUNDS of each,
    both free to use every core (the verification computes its digests on threads): best and
    median wall time, processor time, and their ratio. Goal: at most 1.3x md5sum. md5sum's
    time leaves out its process start (that of `md5sum` on an empty file); the verification is
    timed inside its process. The load average is printed beside it."""
    out, _, _, _ = run([bench, "package", tmp], pinned=True)
    package = figures(out)["package"]
    empty = os.path.join(tmp, "empty")
    open(empty, "wb").close()
    run(["md5sum", package], pinned=False)  # into the page cache
    start = min(run(["md5sum", empty], pinned=False)[1] for _ in range(rounds))
    ours, md5 = [], []
    for _ in range(rounds):
        _, wall, cpu, _ = run(["md5sum", package], pinned=False)
        md5.append((max(wall - start, 0.0), cpu))
        out, _, _, _ = run([bench, "verify", package, "1"], pinned=False)
        found = figures(out)
        ours.append((int(found["verify_us"]) / 1e6, int(found["verify_cpu_ms"]) / 1e3))
    ours.sort()
    md5.sort()
    load = os.getloadavg()
    print("Verification of a %.0f MiB package beside md5sum of it, %d rounds in turns "
          "(load average %.1f %.1f %.1f on %d cores)"
          % (os.path.getsize(package) / 2**20, rounds, *load, os.cpu_count()))
    print("  %-22s %8s %8s %8s" % ("", "best s", "median s", "cpu s"))
    for name, times in (("verification", ours), ("md5sum", md5)):
        print("  %-22s %8.3f %8.3f %8.3f" % (name, times[0][0], times[len(times) // 2][0],
                                             times[0][1]))
    print("  %-22s %8.2f %8.2f %8.2f  (goal: at most 1.3)"
          % ("ratio", ours[0][0] / md5[0][0], ours[len(ours) // 2][0] / md5[len(md5) // 2][0],
             ours[0][1] / md5[0][1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--verification-only", action="store_true")
    args = parser.parse_args()
    bench = build(args.build)
    if args.verification_only:
        with tempfile.TemporaryDirectory() as tmp:
            verification(bench, tmp, args.rounds)
        return 0

    with tempfile.TemporaryDirectory() as tmp:
        patch_lists(bench, tmp)

        out, _, _, peak = run([bench, "lzma", tmp], pinned=True)
        lz = figures(out)
        print("LZMA upload file of a %s-byte patch head: %.3f s, %s bytes, property byte %s, "
              "peak %.0f MB" % (lz["lzma_head_bytes"], int(lz["lzma_cpu_ms"]) / 1000.0,
                                lz["lzma_bytes"], lz["prop"], peak))

        verification(bench, tmp, args.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
