#!/usr/bin/env python3
"""Runs bench_checksums next to the reference tools on one file and prints the figures.

CRC-32 is measured against Python's zlib.crc32 and MD5 against md5sum, on the same file range
in the same run, each the best of ROUNDS runs after one warm-up read that fills the page cache.
Exits non-zero when a result differs from its reference.

usage: run_checksums.py [--build DIR] [--file PATH] [--mib N] [--rounds N]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", "bench_checksums"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bench", "bench_checksums")


def make_file(path, mib):
    # Incompressible content of a fixed seed, so runs are comparable.
    block = bytes((i * 2654435761 >> 13) & 0xFF for i in range(1 << 20))
    with open(path, "wb") as f:
        for i in range(mib):
            f.write(block[i % 256:] + block[:i % 256])


def best(rounds, run):
    results = []
    for _ in range(rounds):
        start = time.perf_counter()
        value = run()
        results.append((time.perf_counter() - start, value))
    return min(results)


def zlib_crc32(path):
    crc = 0
    with open(path, "rb") as f:
        while chunk := f.read(1 << 20):
            crc = zlib.crc32(chunk, crc)
    return "%08x" % crc


def md5sum(path):
    out = subprocess.run(["md5sum", path], check=True, capture_output=True, text=True).stdout
    return out.split()[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--file")
    parser.add_argument("--mib", type=int, default=256)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    bench = build(args.build)
    with tempfile.TemporaryDirectory() as tmp:
        path = args.file or os.path.join(tmp, "range.bin")
        if not args.file:
            make_file(path, args.mib)
        size = os.path.getsize(path)
        zlib_crc32(path)  # warm the page cache

        out = subprocess.run([bench, path, "0", str(size), str(args.rounds)], check=True,
                             capture_output=True, text=True).stdout
        ours = {line.split()[0]: line.split()[1:] for line in out.splitlines()}
        ref_crc = best(args.rounds, lambda: zlib_crc32(path))
        ref_md5 = best(args.rounds, lambda: md5sum(path))

    mb = size / 1e6
    rows = [
        ("CRC-32 Util::crc32ForFile", ours["crc32"][0], float(ours["crc32"][1])),
        ("CRC-32 Python zlib.crc32", ref_crc[1], ref_crc[0]),
        ("MD5    Util::md5ForFile", ours["md5"][0], float(ours["md5"][1])),
        ("MD5    md5sum", ref_md5[1], ref_md5[0]),
    ]
    print("range: %d bytes (%.0f MiB), best of %d runs" % (size, size / 2**20, args.rounds))
    for name, value, seconds in rows:
        print("%-26s %-32s %8.4f s %8.0f MB/s" % (name, value, seconds, mb / seconds))
    crc_ratio = ref_crc[0] / float(ours["crc32"][1])
    md5_ratio = float(ours["md5"][1]) / ref_md5[0]
    print("CRC-32 speed vs zlib.crc32: %.2fx (goal >= 1.00)" % crc_ratio)
    print("MD5 time vs md5sum: %.2fx (goal <= 1.20)" % md5_ratio)
    if ours["crc32"][0] != ref_crc[1] or ours["md5"][0] != ref_md5[1]:
        print("RESULTS DIFFER from the references", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
