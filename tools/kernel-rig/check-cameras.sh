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
. "$(dirname "$0")/rig-lib.sh"
rig_options "$@"

start_server vuro@0x14100000,sela4k@0x14200000
[ "$(control 'set auto_update zoom_absolute,pantilt_absolute loc=0x14100000')" = ok ] || {
  echo "check-cameras.sh: the server does not take commands:" >&2; cat "$work/server.log" >&2; exit 1; }

cameras=(0x14100000:vuro:KALVEN_Vuro:1 0x14200000:sela4k:KALVEN_Sela4K:0)
boot_guest /usr/bin/python3 "$rig_here/guest_checks.py" "${cameras[@]}"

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
check_boot
python3 "$rig_here/guest_checks.py" --declare "${cameras[@]}" >"$work/declared"
expect_scenarios "$work/declared" "$work/guest.out"
if [ "$failed" != 0 ]; then
  show_guest_logs "$work"/results/{agent,dmesg}.log
fi
rig_summary
