#!/bin/sh
# The guest's part of check-backend.sh: the linux backend of the project over the real
# uvcvideo, through kalven_rig_player. Writes each run's output to the results share, and each
# run's exit status to players ("MODE STATUS" lines): a player ends with 0 once it has played
# all its scenarios, whatever their outcome, so any other status is a crash or a run cut short.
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
: >"$out/players"

# play NAME MODE [ARGS...]: runs the player, its log in NAME.log, its status noted under NAME.
play() {
  name=$1
  shift
  "$@" 2>>"$out/$name.log"
  echo "$name $?" >>"$out/players"
}

# Discovery, identity and hot-plug as the application's backend sees them through udev.
play discover "$player" discover --control "$control" --cameras "$cameras"

# A user of the desktop session: the nodes are udev's (root:video 0660 on Debian 12); without
# the group the backend opens nothing, with it every camera.
nobody=$(id -u nobody)
video=$(getent group video | cut -d: -f3)
as_user() {
  USER=nobody HOME=/tmp setpriv --reuid="$nobody" --regid="$nobody" "$@"
}
play access-denied as_user --clear-groups "$player" access --expect denied
play access-open as_user --groups="$video" "$player" access --expect open

# Every command scenario, each on a camera of its own; the host compares the outcome with the
# sim backend's.
play linux "$player" linux --control "$control" --trace "$trace" >"$out/linux.out"

# A stall, a camera that stops answering and an unplug during a transfer, through the camera code.
play faults "$player" faults --control "$control"

# The backend's capture of both formats over isochronous and bulk endpoints, and an unplug
# during a capture.
play capture "$player" capture --control "$control"

# Firmware upgrades through the camera list and the driver: end to end, with a camera slow to
# come back, cut short during the upload and during a download, and one never back.
play upgrade "$player" upgrade --control "$control" --trace "$trace"
exit 0
