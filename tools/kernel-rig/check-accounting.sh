#!/usr/bin/env bash
# Checks the rig's own accounting, without a boot: given a guest's output, its players' exit
# statuses, its boot status and its kernel log as a failing guest leaves them, the checks' host
# side counts each failure (a scenario that printed no line, a player that crashed, a guest
# command that ended early, a USB/IP protocol error), and passes a whole run. Prints one line per
# check and "N passed, N failed".
#
#   check-accounting.sh [--build DIR] [--cache DIR] [--timeout S]
# rig-targets:
set -euo pipefail
. "$(dirname "$0")/rig-lib.sh"
rig_options "$@"

mkdir -p "$work/results"
printf '%s\n' "camera found" "capture in order" "upgrade through the driver" >"$work/declared"
printf '%s\n' "PASS camera found: x" "FAIL capture in order: frame 3 twice" \
  "PASS upgrade through the driver: 1.4.0.0" >"$work/whole.out"
grep -v '^PASS upgrade' "$work/whole.out" >"$work/short.out"
printf '%s\n' "discover 0" "capture 134" >"$work/players"
printf '%s\n' "vhci_hcd: connection closed" "vhci_hcd: stop threads" >"$work/clean-dmesg"
printf '%s\n' "vhci_hcd: connection closed" "vhci_hcd: unknown pdu 842019382" >"$work/bad-dmesg"

# The lines and the failure count a piece of the host side gives, run on its own.
counted() {
  (passed=0; failed=0; "$@"; echo "failures $failed")
}
# expect_lines DESCRIPTION "WANTED OUTPUT" COMMAND...: the piece prints exactly that.
expect_lines() {
  local name=$1 wanted=$2 got
  shift 2
  got=$(counted "$@" 2>&1)
  host_check "$name" "$([ "$got" = "$wanted" ]; echo $?)" "$(printf '%s' "$got" | tr '\n' '|')"
}
boot_with() {
  boot_status=$1
  echo "kalven-rig: ready after 6.5 s" >"$work/results/console.log"
  cp "$2" "$work/results/dmesg.log"
  check_boot "$work/results"
}

expect_lines "every declared scenario printed its line: nothing added" "failures 0" \
  expect_scenarios "$work/declared" "$work/whole.out"
expect_lines "a scenario that printed no line fails" \
  "FAIL upgrade through the driver: printed no line: the guest's part crashed or stopped before it
failures 1" expect_scenarios "$work/declared" "$work/short.out"
expect_lines "a player that crashed or left no status fails" \
  "PASS kalven_rig_player discover ran to its end: exit status 0
FAIL kalven_rig_player capture ran to its end: exit status 134
FAIL kalven_rig_player upgrade ran to its end: exit status unknown (not run)
failures 2" check_players "$work/players" discover capture upgrade
expect_lines "a guest command that ended early fails the boot" \
  "FAIL guest booted and ran its command to the end: ready after 6.5 s guest time, boot.sh status 2
PASS no USB/IP protocol error in the guest kernel's log: 0 such lines
failures 1" boot_with 2 "$work/clean-dmesg"
expect_lines "a USB/IP protocol error in the guest's dmesg fails" \
  "PASS guest booted and ran its command to the end: ready after 6.5 s guest time, boot.sh status 0
FAIL no USB/IP protocol error in the guest kernel's log: 1 such lines; the first: vhci_hcd: unknown pdu 842019382
failures 1" boot_with 0 "$work/bad-dmesg"
rig_summary
