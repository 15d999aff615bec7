#!/usr/bin/env bash
# Checks the whole application through the real uvcvideo driver: starts kalven_sim_usbip with a
# Vuro, boots the kernel rig and runs guest_application.py in the guest, which starts
# KALVEN_Vistrel (linux backend, offscreen), attaches a Sela4K and acts as the user through the
# application's interface control socket (Tap Lock, a zoom, a package upgrade, an unplug during
# a second upgrade). The host then finds the Tap Lock and the zoom in the camera's trace.
# Prints one line per check and "N passed, N failed".
#
#   check-application.sh [--build DIR] [--cache DIR] [--timeout S] [--results DIR]
#     --results DIR  keep the guest's console, the application's log and the camera's trace there
# rig-targets: KALVEN_Vistrel kalven_sim_usbip
set -euo pipefail
. "$(dirname "$0")/rig-lib.sh"

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build
cache=
timeout_s=900
results=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --results) results=$2; shift 2 ;;
    *) echo "usage: check-application.sh [--build DIR] [--cache DIR] [--timeout S] [--results DIR]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
cache=${cache:-$build/kernel-rig}
server=$build/bin/kalven_sim_usbip
app=$build/bin/KALVEN_Vistrel
for binary in "$server" "$app"; do
  [ -x "$binary" ] || { echo "check-application.sh: $binary is missing: build the targets kalven_sim_usbip and KALVEN_Vistrel" >&2; exit 3; }
done

vuro=0x14100000
sela=0x14200000
work=$(mktemp -d "${TMPDIR:-/tmp}/kalven-rig-app.XXXXXX")
server_pid=
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# Two Vuro packages, named as the application expects, made by the upgrade tests' own package
# builder: the first is installed, the second is the one whose upgrade the unplug cuts short.
mkdir -p "$work/packages"
for version in 1.4.0.0 1.5.0.0; do
  python3 "$repo/tests/sim/make_upgrade_files.py" package "$work/packages/Kalven_vuro_2P_XB_E_Hi3516DV300_${version}_release.bin" \
    --product Kalven_vuro_2P --branch XB_E --platform Hi3516DV300 --build release --version "$version" --soc 1
done

results=${results:-$work/results}
mkdir -p "$results"
results=$(cd "$results" && pwd)

# The Sela4K is attached from the guest once the Vuro is the application's current camera.
"$server" --cameras "vuro@$vuro" --listen "unix:$work/usbip.sock" \
  --control "$work/control.sock" --trace "$results/trace.jsonl" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  [ -S "$work/usbip.sock" ] && [ -S "$work/control.sock" ] && break
  sleep 0.1
done
[ "$(control list)" != "" ] || { echo "check-application.sh: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

set +e
"$here/boot.sh" --cache "$cache" --share "$work" --share "$results" --share "$cache" --share "$build" --socket "$work/usbip.sock" --control "$work/control.sock" \
  --results "$results" --timeout "$timeout_s" -- \
  /usr/bin/python3 "$here/guest_application.py" "$app" "$vuro" "$sela" \
  "$work/packages/Kalven_vuro_2P_XB_E_Hi3516DV300_1.4.0.0_release.bin" \
  "$work/packages/Kalven_vuro_2P_XB_E_Hi3516DV300_1.5.0.0_release.bin" \
  | tee "$work/guest.out" | grep -E '^(PASS|FAIL) '
boot_status=${PIPESTATUS[0]}
set -e

passed=$(grep -c '^PASS ' "$work/guest.out" || true)
failed=$(grep -c '^FAIL ' "$work/guest.out" || true)

# The Tap Lock is the target-select switch set on (extension unit 6, selector 3, byte 0 = 1);
# the zoom a SET_CUR of the camera terminal's absolute zoom (unit 1, selector 11) carrying 150:
# slider position 50 is the ratio 1.5, over the Vuro's range 100..200.
trace_check() {
  python3 - "$1" "$results/trace.jsonl" "$vuro" <<'PY'
import json, sys
kind, trace, loc = sys.argv[1:4]
lines = [json.loads(l) for l in open(trace) if '"req":"SET_CUR"' in l]
lines = [l for l in lines if l["loc"] == loc and l["result"] >= 0]
if kind == "tap":
    found = [l for l in lines if l["unit"] == 6 and l["sel"] == 3 and l["data"] == "01" + "00" * 59]
    print("%d target-select SET_CUR lines with the switch on" % len(found))
else:
    values = [int.from_bytes(bytes.fromhex(l["data"]), "little") for l in lines if l["unit"] == 1 and l["sel"] == 11]
    found = values[-1:] == [150]
    print("zoom SET_CUR values %s; the last must be 150" % values[-5:])
sys.exit(0 if found else 1)
PY
}
for kind in tap zoom; do
  detail=$(trace_check "$kind") && status=0 || status=1
  case "$kind" in
    tap) name="Tap Lock reaches the camera (its trace)" ;;
    zoom) name="zoom reaches the camera (its trace)" ;;
  esac
  host_check "$name" "$status" "$detail"
done
check_boot "$results"
python3 "$here/guest_application.py" --declare >"$work/declared"
expect_scenarios "$work/declared" "$work/guest.out"
if [ "$failed" != 0 ]; then
  show_guest_logs "$results"/{application,agent,dmesg}.log
fi
rig_summary
