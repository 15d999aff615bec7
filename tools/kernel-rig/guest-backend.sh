#!/bin/sh
# The guest's part of check-backend.sh: the linux backend of the project over the real
# uvcvideo, through kalven_rig_player. Writes each run's output to the results share.
#
#   guest-backend.sh PLAYER TRACE LOC,LOC
set -u
player=$1
trace=$2
cameras=$3
out=${KALVEN_RIG_RESULTS:-/tmp}
control=$KALVEN_RIG_HOST:3241
export KALVEN_PLATFORM=linux QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=/run/kalven-rig

# Discovery, identity and hot-plug as the application's backend sees them through udev.
"$player" discover --control "$control" --cameras "$cameras" 2>"$out/discover.log"

# A user of the desktop session: the nodes are udev's (root:video 0660 on Debian 12); without
# the group the backend opens nothing, with it every camera.
nobody=$(id -u nobody)
video=$(getent group video | cut -d: -f3)
as_user() {
  USER=nobody HOME=/tmp setpriv --reuid="$nobody" --regid="$nobody" "$@" \
    "$player" access --expect "$expect" 2>>"$out/access.log"
}
expect=denied as_user --clear-groups
expect=open as_user --groups="$video"

# Every command scenario, each on a camera of its own; the host compares the outcome with the
# sim backend's.
"$player" linux --control "$control" --trace "$trace" >"$out/linux.out" 2>"$out/linux.log"
echo "player status $?" >>"$out/linux.log"

# A stall, a camera that stops answering and an unplug during a transfer, through the camera code.
"$player" faults --control "$control" 2>"$out/faults.log"

# The backend's capture of both formats over isochronous and bulk endpoints, and an unplug
# during a capture.
"$player" capture --control "$control" 2>"$out/capture.log"

# A firmware upgrade end to end through the camera list and the driver.
"$player" upgrade --control "$control" 2>"$out/upgrade.log"
