# Host side of the kernel rig's checks, sourced by check-*.sh: their options, the simulated
# cameras' USB/IP server and its control socket, the boot, and the check lines.
#
# After rig_options "$@": build, cache, timeout_s (the guest's limit; rig_default_timeout, when
# set before, replaces the default of 360 s), server (kalven_sim_usbip), work (a temporary
# folder removed on exit, with the server's sockets and trace and the guest's results/).

rig_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rig_repo=$(cd "$rig_here/../.." && pwd)
passed=0
failed=0

rig_options() {
  build=$rig_repo/build
  cache=
  timeout_s=${rig_default_timeout:-360}
  while [ $# -gt 0 ]; do
    case "$1" in
      --build) build=$2; shift 2 ;;
      --cache) cache=$2; shift 2 ;;
      --timeout) timeout_s=$2; shift 2 ;;
      *) echo "usage: $(basename "$0") [--build DIR] [--cache DIR] [--timeout S]" >&2; exit 2 ;;
    esac
  done
  build=$(cd "$build" && pwd)
  cache=${cache:-$build/kernel-rig}
  server=$build/bin/kalven_sim_usbip
  work=$(mktemp -d "${TMPDIR:-/tmp}/kalven-rig-check.XXXXXX")
  server_pid=
  trap rig_finish EXIT
  trap "exit 143" TERM INT
}

rig_finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# One command to the simulated cameras' control socket; prints the answer. The server answers at
# once, but on a loaded machine a freshly started one can take seconds to read its socket.
control() {
  printf '%s\n' "$1" | socat -t 60 - "UNIX-CONNECT:$work/control.sock"
}

# Starts the server with the cameras of KALVEN_SIM form $1, tracing to $work/trace.jsonl.
start_server() {
  [ -x "$server" ] || { echo "$(basename "$0"): $server is missing: build the target kalven_sim_usbip" >&2; exit 3; }
  "$server" --cameras "$1" --listen "unix:$work/usbip.sock" \
    --control "$work/control.sock" --trace "$work/trace.jsonl" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/usbip.sock" ] && [ -S "$work/control.sock" ] && return 0
    sleep 0.1
  done
  echo "$(basename "$0"): the server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
}

# Boots the rig with the server attached and runs "$@" in the guest, its output in
# $work/guest.out and its PASS/FAIL lines on standard output; sets boot_status.
boot_guest() {
  mkdir -p "$work/results"
  set +e
  "$rig_here/boot.sh" --cache "$cache" --share "$work" --share "$cache" --share "$build" --socket "$work/usbip.sock" \
    --control "$work/control.sock" --results "$work/results" --timeout "$timeout_s" -- "$@" \
    | tee "$work/guest.out" | grep --line-buffered -E '^(PASS|FAIL) '
  boot_status=${PIPESTATUS[0]}
  set -e
  passed=$((passed + $(grep -c '^PASS ' "$work/guest.out" || true)))
  failed=$((failed + $(grep -c '^FAIL ' "$work/guest.out" || true)))
}

# host_check NAME STATUS DETAIL: a check decided on the host (STATUS 0 passes).
host_check() {
  if [ "$2" = 0 ]; then
    passed=$((passed + 1)); echo "PASS $1: $3"
  else
    failed=$((failed + 1)); echo "FAIL $1: $3"
  fi
}

# The guest came up and ran its command to its end. A guest command reports its failed
# scenarios by their lines and ends with 0 once it has run them all: any other status is a crash
# or a run cut short (124: the time-out ended the guest; 125: it never got to its command).
# check_boot [RESULTS]: RESULTS is the guest's results share (default $work/results).
check_boot() {
  local results=${1:-$work/results} ready
  ready=$(sed -n 's/^kalven-rig: ready after \([0-9.]*\) s.*/\1/p' "$results/console.log" 2>/dev/null | head -n1)
  host_check "guest booted and ran its command to the end" "$([ "$boot_status" = 0 ]; echo $?)" \
    "ready after ${ready:-?} s guest time, boot.sh status $boot_status"
  check_dmesg "$results/dmesg.log"
}

# Lines of the guest kernel's log that tell of a fault in the USB/IP stream itself (a message
# the client cannot parse, an answer to no request), not of a camera leaving.
rig_protocol_errors='vhci_hcd: (unknown pdu|invalid|cannot find a urb|recv a header, [1-9])|usbip.*(malformed|corrupt)'

check_dmesg() {
  local found
  if [ ! -s "$1" ]; then
    host_check "no USB/IP protocol error in the guest kernel's log" 1 "no dmesg kept"
    return
  fi
  found=$(grep -cE "$rig_protocol_errors" "$1" || true)
  host_check "no USB/IP protocol error in the guest kernel's log" "$([ "$found" = 0 ]; echo $?)" \
    "$found such lines$( [ "$found" = 0 ] || printf '; the first: %s' "$(grep -m1 -E "$rig_protocol_errors" "$1")")"
}

# expect_scenarios DECLARED OUTPUT...: every scenario named in DECLARED (one a line) printed its
# PASS or FAIL line in one of the OUTPUT files; one FAIL for each that did not.
expect_scenarios() {
  local declared=$1 name
  shift
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    if ! cat "$@" 2>/dev/null | awk -v pass="PASS $name:" -v fail="FAIL $name:" \
        'index($0, pass) == 1 || index($0, fail) == 1 { found = 1 } END { exit !found }'; then
      host_check "$name" 1 "printed no line: the guest's part crashed or stopped before it"
    fi
  done <"$declared"
}

# check_players STATUSES NAME...: each program NAME ran to its end, by the "NAME STATUS" lines of
# STATUSES; a FAIL for each that ended otherwise or left no status.
check_players() {
  local statuses=$1 name status
  shift
  for name in "$@"; do
    status=$(awk -v name="$name" '$1 == name { print $2 }' "$statuses" 2>/dev/null | tail -n1)
    host_check "kalven_rig_player $name ran to its end" "$([ "$status" = 0 ]; echo $?)" \
      "exit status ${status:-unknown (not run)}"
  done
}

# The guest's logs named (files of the results share that exist), each whole, on standard
# error: for a failed check.
show_guest_logs() {
  local file
  for file in "$@"; do
    [ -e "$file" ] || continue
    echo "---- guest $(basename "$file") ----" >&2
    cat "$file" >&2
  done
}

rig_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}
