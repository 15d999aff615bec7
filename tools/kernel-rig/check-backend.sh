#!/usr/bin/env bash
# Checks the project's linux backend through the real uvcvideo driver: kalven_rig_player finds
# the simulated cameras through udev with their identity and sees two of them leave and come
# back, a user without the video group opens none and one with it opens them, a stall, a camera
# that stops answering and an unplug during a transfer, the backend's capture of both formats
# over both endpoint kinds and an unplug during a capture, a firmware upgrade end to end and an
# unplug during one, and every command scenario of tests/platform/linux/CommandScenarios.h,
# played through the driver on a camera of its own, gives the results and wire bytes (the
# server's trace) it gives over the sim backend. Prints one line per check and "N passed, N failed".
#
#   check-backend.sh [--build DIR] [--cache DIR] [--timeout S]
# rig-targets: kalven_sim_usbip kalven_rig_player
set -euo pipefail
. "$(dirname "$0")/rig-lib.sh"
# The upgrades wait for cameras slow to come back, and one never back to its full deadline.
rig_default_timeout=1500
rig_options "$@"
player=$build/bin/kalven_rig_player
[ -x "$player" ] || { echo "check-backend.sh: $player is missing: build the target kalven_rig_player" >&2; exit 3; }

cameras=0x14100000,0x14200000
start_server vuro@0x14100000,sela4k@0x14200000
# The same scenarios over the sim backend, on this host, while nothing else runs.
KALVEN_PLATFORM=sim QT_QPA_PLATFORM=offscreen timeout 120 "$player" sim >"$work/sim.out" 2>"$work/sim.log" || true

boot_guest /bin/sh "$rig_here/guest-backend.sh" "$player" "$work/trace.jsonl" "$cameras"
set +e
python3 "$rig_here/compare_scenarios.py" "$work/sim.out" "$work/results/linux.out" >"$work/compare.out"
set -e
cat "$work/compare.out"
passed=$((passed + $(grep -c '^PASS ' "$work/compare.out" || true)))
failed=$((failed + $(grep -c '^FAIL ' "$work/compare.out" || true)))
check_boot
check_players "$work/results/players" discover access-denied access-open linux faults capture upgrade
"$player" expect --cameras "$cameras" >"$work/declared"
expect_scenarios "$work/declared" "$work/guest.out" "$work/compare.out"
if [ "$failed" != 0 ]; then
  show_guest_logs "$work/results/players" "$work"/results/{discover,access-denied,access-open,linux,faults,capture,upgrade,agent,dmesg}.log
fi
rig_summary
