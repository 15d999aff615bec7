#!/usr/bin/env bash
# Checks that the rig works from a checkout at any path: copies the rig's scripts into a folder
# under the temporary folder (which the guest's tmpfs hides) whose name holds spaces and a
# comma, with a build tree of the same kind beside them (holding the kernel's cache, as a
# checkout's build tree does), boots the copy and has the guest run a
# program of that build tree in the checkout. Prints one line per check and
# "N passed, N failed".
#
#   check-paths.sh [--build DIR] [--cache DIR] [--timeout S]
# rig-targets:
set -euo pipefail
. "$(dirname "$0")/rig-lib.sh"
rig_options "$@"

checkout="$work/a checkout, with spaces"
tree="$checkout/build, too"
mkdir -p "$checkout/tools" "$tree/bin"
cp -r "$rig_here" "$checkout/tools/"
# The build tree's program: says where it runs, reads the checkout and writes into its tree.
cat >"$tree/bin/probe" <<'PROBE'
#!/bin/sh
echo "probe ran in $PWD"
[ -r "$1/tools/kernel-rig/guest-stage2.sh" ] && echo "probe read the checkout"
echo written >"$2/written" && echo "probe wrote into the build tree"
PROBE
chmod +x "$tree/bin/probe"

# The kernel's cache as a checkout at such a path holds it: in its build tree.
ln -s "$cache" "$tree/kernel-rig"

set +e
(cd "$checkout" && "$checkout/tools/kernel-rig/boot.sh" --cache "$tree/kernel-rig" --share "$cache" --share "$tree" \
  --results "$work/results" --timeout "$timeout_s" --no-agent -- "$tree/bin/probe" "$checkout" "$tree") \
  >"$work/guest.out" 2>"$work/boot.err"
boot_status=$?
set -e

said() { grep -qxF "$1" "$work/guest.out" && echo 0 || echo 1; }
host_check "a checkout whose path the guest hides (spaces, a comma) boots and runs its command" \
  "$([ "$boot_status" = 0 ]; echo $?)" "boot.sh status $boot_status, from $checkout"
host_check "the command runs in the checkout's folder" "$(said "probe ran in $checkout")" \
  "$(head -n1 "$work/guest.out")"
host_check "the guest reads the checkout" "$(said "probe read the checkout")" "$checkout"
host_check "the guest writes into a build tree at such a path" \
  "$([ "$(said "probe wrote into the build tree")" = 0 ] && [ -e "$tree/written" ]; echo $?)" "$tree"
if [ "$failed" != 0 ]; then
  cat "$work/guest.out" "$work/boot.err" >&2
  show_guest_logs "$work"/results/{console,dmesg}.log
fi
rig_summary
