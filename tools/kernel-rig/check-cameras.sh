#!/usr/bin/env bash
# Checks simulated cameras through the real uvcvideo driver: starts kalven_sim_usbip with a
# Vuro (its zoom and pan/tilt announced with the auto-update bit) and a Sela4K (without), boots
# the kernel rig, and runs guest_checks.py in the guest; then compares the guest's
# extension-unit round trip with the camera's trace. Prints one line per check and
# "N passed, N failed".
#
#   check-cameras.sh [--build DIR] [--cache DIR] [--timeout S]
# rig-targets: kalven_sim_usbip
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build
cache=
timeout_s=600
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    *) echo "usage: check-cameras.sh [--build DIR] [--cache DIR] [--timeout S]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
cache=${cache:-$build/kernel-rig}
server=$build/bin/kalven_sim_usbip
[ -x "$server" ] || { echo "check-cameras.sh: $server is missing: build the target kalven_sim_usbip" >&2; exit 3; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kalven-rig-check.XXXXXX")
server_pid=
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

control() {
  printf '%s\n' "$1" | socat -t 5 - "UNIX-CONNECT:$work/control.sock"
}

"$server" --cameras vuro@0x14100000,sela4k@0x14200000 --listen "unix:$work/usbip.sock" \
  --control "$work/control.sock" --trace "$work/trace.jsonl" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  [ -S "$work/usbip.sock" ] && [ -S "$work/control.sock" ] && break
  sleep 0.1
done
[ "$(control 'set auto_update zoom_absolute,pantilt_absolute loc=0x14100000')" = ok ] || {
  echo "check-cameras.sh: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

mkdir -p "$work/results"
share=()
case "$work" in /tmp/*|/run/*|/var/tmp/*|/root/*) share=(--share "$work") ;; esac
case "$cache" in /tmp/*|/run/*|/var/tmp/*|/root/*) share+=(--share "$cache") ;; esac
set +e
"$here/boot.sh" --cache "$cache" "${share[@]}" --socket "$work/usbip.sock" --control "$work/control.sock" \
  --results "$work/results" --timeout "$timeout_s" -- \
  /usr/bin/python3 "$here/guest_checks.py" 0x14100000:vuro:KALVEN_Vuro:1 0x14200000:sela4k:KALVEN_Sela4K:0 \
  | tee "$work/guest.out" | grep -E '^(PASS|FAIL) '
boot_status=${PIPESTATUS[0]}
set -e

passed=$(grep -c '^PASS ' "$work/guest.out" || true)
failed=$(grep -c '^FAIL ' "$work/guest.out" || true)
host_check() {
  if [ "$2" = 0 ]; then
    passed=$((passed + 1)); echo "PASS $1: $3"
  else
    failed=$((failed + 1)); echo "FAIL $1: $3"
  fi
}

# The bytes the guest sent and received through the driver are the bytes the camera traced.
trace_status=1
trace_detail="no round trip recorded"
if [ -e "$work/results/xu-0x14100000.json" ]; then
  trace_detail=$(python3 - "$work/results/xu-0x14100000.json" "$work/trace.jsonl" <<'PY'
import json, sys
trip = json.load(open(sys.argv[1]))
lines = [json.loads(l) for l in open(sys.argv[2]) if '"unit":6' in l and '"sel":5,' in l]
sets = [l for l in lines if l["req"] == "SET_CUR" and l["data"] == trip["sent"] and l["result"] == 60]
gets = [l for l in lines if l["req"] == "GET_CUR" and l["data"] == trip["received"] and l["result"] == 60]
print("%d matching SET_CUR, %d matching GET_CUR lines" % (len(sets), len(gets)))
sys.exit(0 if sets and gets else 1)
PY
) && trace_status=0 || trace_status=1
fi
host_check "vuro extension-unit round trip equals the camera's trace" "$trace_status" "$trace_detail"
ready=$(sed -n 's/^kalven-rig: ready after \([0-9.]*\) s.*/\1/p' "$work/results/console.log" | head -n1)
# 124: the time-out ended the guest; 125: the guest never got to its command.
host_check "guest booted and ran every check" "$([ "$boot_status" != 124 ] && [ "$boot_status" != 125 ]; echo $?)" \
  "ready after ${ready:-?} s guest time, boot.sh status $boot_status"
if [ -e "$work/results/agent.log" ]; then
  sed 's/^/agent: /' "$work/results/agent.log" | head -n 20
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
