#!/usr/bin/env bash
# The camera path through the real uvcvideo driver, measured in one boot of the kernel rig:
# one extension-unit request through the linux backend against a bare ioctl loop on the same
# node (goal >= 0.9), the upgrade upload's bytes per second against the bare SET_CUR rate times
# the payload of a packet (goal >= 0.8), and the camera's attach to the application's "Device
# connected" (goal: the camera's own waits, 0.5 s + 4.5 s, plus 0.5 s, counted from the
# application's hot-plug report; the kernel's enumeration before it is printed apart). Prints the
# figures and the goals. Times under the software emulator vary from run to run and load only
# slows them: the requests are measured before and after the application's run and each ratio
# takes the best seen, all in the same boot.
#
#   bench/kernel/run-bench.sh [--build DIR] [--cache DIR] [--timeout S] [--results DIR]
#     --results DIR  keep the guest's console and the application's log there
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build
cache=
timeout_s=1200
results=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --results) results=$2; shift 2 ;;
    *) echo "usage: run-bench.sh [--build DIR] [--cache DIR] [--timeout S] [--results DIR]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
cache=${cache:-$build/kernel-rig}
server=$build/bin/kalven_sim_usbip
app=$build/bin/KALVEN_Vistrel
bench=$build/bench/bench_kernel_requests
for binary in "$server" "$app" "$bench"; do
  [ -x "$binary" ] || { echo "run-bench.sh: $binary is missing: build with -DKALVEN_BENCH=ON (targets kalven_sim_usbip, KALVEN_Vistrel, bench_kernel_requests)" >&2; exit 3; }
done

loc=0x14100000
work=$(mktemp -d "${TMPDIR:-/tmp}/kalven-kernel-bench.XXXXXX")
server_pid=
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

python3 "$repo/tests/sim/make_upgrade_files.py" package "$work/Kalven_vuro_2P_XB_E_Hi3516DV300_1.4.0.0_release.bin" \
  --product Kalven_vuro_2P --branch XB_E --platform Hi3516DV300 --build release --version 1.4.0.0 --soc 1
"$server" --cameras "vuro@$loc" --listen "unix:$work/usbip.sock" --control "$work/control.sock" \
  >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  [ -S "$work/usbip.sock" ] && [ -S "$work/control.sock" ] && break
  sleep 0.1
done

results=${results:-$work/results}
mkdir -p "$results"
results=$(cd "$results" && pwd)
share=(--share "$work")
case "$cache" in /tmp/*|/run/*|/var/tmp/*|/root/*) share+=(--share "$cache") ;; esac
case "$build" in /tmp/*|/run/*|/var/tmp/*|/root/*) share+=(--share "$build") ;; esac
"$here/../../tools/kernel-rig/boot.sh" --no-agent --cache "$cache" "${share[@]}" --socket "$work/usbip.sock" \
  --control "$work/control.sock" --results "$results" --timeout "$timeout_s" -- \
  /usr/bin/python3 "$here/guest_bench.py" "$bench" "$app" "$loc" "$work/Kalven_vuro_2P_XB_E_Hi3516DV300_1.4.0.0_release.bin"
