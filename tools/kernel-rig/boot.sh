#!/usr/bin/env bash
# Boots Debian 12's own kernel under QEMU's software emulator with the host's root shared
# read-only, loads the USB/IP client and uvcvideo, starts udevd, and runs one command in the
# guest; exits with that command's status (124 when the time-out ended the guest).
#
#   boot.sh [options] -- COMMAND [ARGS...]
#     --cache DIR     where the kernel, udev and the initramfs are kept
#                     (default: build/kernel-rig in the source tree)
#     --socket PATH   the USB/IP server's unix socket; the guest reaches it as 10.0.2.100:3240
#     --control PATH  the simulated cameras' control socket; the guest reaches it as
#                     10.0.2.100:3241
#     --results DIR   read-write share, /run/kalven-results in the guest (default: a new
#                     temporary folder, removed afterwards); the console log is kept there
#     --share PATH    a host folder the guest reads or writes (a build tree, a work folder); it
#                     is shared read-write at the same path when the guest's tmpfs on /tmp, /run,
#                     /var/tmp or /root would hide it; may be repeated
#     --timeout S     the whole boot's limit in seconds (default 300)
#     --no-agent      do not import the server's cameras automatically
#
# The source tree is always reachable in the guest (shared read-only where the tmpfs would hide
# it), so the rig runs from a checkout at any path, spaces and all.
#
# The command runs as root with PATH set, in the folder boot.sh was started from (/ when that
# folder is one the guest's tmpfs hides and no share brings back), with
# KALVEN_RIG_RESULTS naming the results share and KALVEN_RIG_HOST the server's address. Its
# output goes to this script's standard output.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=$repo/build/kernel-rig
socket=
control=
results=
timeout_s=300
agent=1
shares=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cache) cache=$2; shift 2 ;;
    --socket) socket=$2; shift 2 ;;
    --control) control=$2; shift 2 ;;
    --results) results=$2; shift 2 ;;
    --share) shares+=("$(cd "$2" && pwd)"); shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --no-agent) agent=0; shift ;;
    --) shift; break ;;
    *) echo "boot.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: boot.sh [options] -- COMMAND [ARGS...]" >&2; exit 2; }
[[ $timeout_s =~ ^[1-9][0-9]*$ ]] || { echo "boot.sh: --timeout takes whole seconds" >&2; exit 2; }
command -v qemu-system-x86_64 >/dev/null || { echo "boot.sh: qemu-system-x86_64 is missing (qemu-system-x86)" >&2; exit 3; }

eval "$("$here/prepare.sh" "$cache")"

own_results=0
if [ -z "$results" ]; then
  results=$(mktemp -d "${TMPDIR:-/tmp}/kalven-rig.XXXXXX")
  own_results=1
fi
mkdir -p "$results"
results=$(cd "$results" && pwd)
cleanup() {
  if [ "$own_results" = 1 ]; then rm -rf "$results"; fi
}
trap cleanup EXIT

# The guest's part: the command, quoted, and what the second stage needs to know.
{
  printf 'cd %q 2>/dev/null || cd /\n' "$PWD"
  printf '%q ' "$@"
  printf '\n'
} >"$results/command"
rm -f "$results/exit-status"
{
  printf 'KALVEN_RIG_ROOT=%q\n' "$ROOT"
  printf 'KALVEN_RIG_KVER=%q\n' "$KVER"
  printf 'KALVEN_RIG_AGENT=%q\n' "$agent"
  printf 'KALVEN_RIG_TOOLS=%q\n' "$here"
} >"$results/rig.env"

# The guest puts tmpfs over these; a host folder below one of them is shared back at its path.
hidden() {
  case "$1/" in /tmp/*|/run/*|/var/tmp/*|/root/*) return 0 ;; esac
  return 1
}
# QEMU's option lists take a comma doubled.
qemu_word() {
  printf '%s' "${1//,/,,}"
}

# What the first stage reads from the results share, one item a line (paths may hold spaces,
# which the kernel's command line cannot): the second stage, then the shares to mount, parents
# before the folders inside them.
virtfs=(-virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap"
        -virtfs "local,path=$(qemu_word "$results"),mount_tag=results,security_model=none,multidevs=remap")
{
  echo "stage2 $here/guest-stage2.sh"
  n=0
  while IFS=' ' read -r mode path; do
    hidden "$path" || continue
    n=$((n + 1))
    readonly_word=
    [ "$mode" = ro ] && readonly_word=,readonly=on
    virtfs+=(-virtfs "local,path=$(qemu_word "$path"),mount_tag=share$n,security_model=none,multidevs=remap$readonly_word")
    echo "share share$n $mode $path"
  done < <({ echo "ro $repo"; for path in "${shares[@]}"; do echo "rw $path"; done; } | sort -k2 -u)
} >"$results/boot"

# QEMU's user network, closed to the outside (restrict=on). Each guest connection to
# 10.0.2.100:3240 gets its own stream to the server's unix socket: a chardev target would be one
# stream for the QEMU's whole life, and USB/IP opens a connection per list and per import.
netdev=user,id=net0,restrict=on
if [ -n "$socket$control" ]; then
  command -v socat >/dev/null || { echo "boot.sh: socat is missing" >&2; exit 3; }
fi
# The forward's command is split as a shell would split it: the socket path goes in single
# quotes. Its standard error is the guest's connection too: socat logs nowhere, or a line of its
# log reaches the guest's USB/IP client as a message header.
forward() {
  local quoted="'${2//\'/\'\\\'\'}'"
  netdev+=",guestfwd=tcp:10.0.2.100:$1-cmd:socat -lf /dev/null STDIO UNIX-CONNECT:$(qemu_word "$quoted")"
}
[ -z "$socket" ] || forward 3240 "$socket"
[ -z "$control" ] || forward 3241 "$control"

set +e
timeout -k 10 "$timeout_s" qemu-system-x86_64 \
  -accel tcg,thread=multi -M pc -cpu max -smp 2 -m 512 \
  -nographic -no-reboot -monitor none -serial stdio \
  -kernel "$KERNEL" -initrd "$INITRAMFS" \
  -append "console=ttyS0 rdinit=/init panic=-1 quiet loglevel=3" \
  "${virtfs[@]}" \
  -netdev "$netdev" -device virtio-net-pci,netdev=net0,romfile= \
  </dev/null | sed -u 's/\r$//' | tee "$results/console.log" | sed -un 's/^kalven-rig-out: //p'
qemu_status=${PIPESTATUS[0]}
set -e

if [ -e "$results/exit-status" ]; then
  exit "$(cat "$results/exit-status")"
fi
echo "boot.sh: the guest did not finish (QEMU status $qemu_status); its whole console log:" >&2
cat "$results/console.log" >&2
[ "$qemu_status" = 124 ] && exit 124
exit 125
