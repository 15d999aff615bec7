#!/bin/sh
# Second stage of the kernel rig's guest, run from the host's read-only root after switch_root:
# network to the host's USB/IP server, udevd, the USB/IP client and uvcvideo, the import agent,
# then the command boot.sh was given. Its status goes to the results share and the guest powers
# off.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root
results=/run/kalven-results
. "$results/rig.env"
export KALVEN_RIG_RESULTS=$results
export KALVEN_RIG_HOST=10.0.2.100
rig=/run/kalven-rig
mkdir -p "$rig"

say() { echo "kalven-rig: $*" >/dev/console; }
finish() {
  # The kernel's log and the import agent's go with the command's, for a failure to be read
  # afterwards.
  dmesg >"$results/dmesg.log" 2>&1
  cp "$rig/agent.log" "$results/agent.log" 2>/dev/null
  echo "$1" >"$results/exit-status"
  sync
  echo o >/proc/sysrq-trigger
  sleep 30
}
load() {
  modprobe -d "$KALVEN_RIG_ROOT" "$1" || { say "cannot load $1"; finish 126; }
}

mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
date -s "@$(stat -c %Y "$results/command")" >/dev/null 2>&1

load virtio_net
busybox ip link set lo up
busybox ip link set eth0 up
busybox ip addr add 10.0.2.15/24 dev eth0

# udev from the fetched package: its helpers where its rules look for them, started as
# systemd-udevd (the binary picks its part by its name).
mount --bind "$KALVEN_RIG_ROOT/lib/udev" /lib/udev
ln -sf "$KALVEN_RIG_ROOT/bin/udevadm" "$rig/systemd-udevd"
ln -sf "$KALVEN_RIG_ROOT/bin/udevadm" "$rig/udevadm"
export PATH="$rig:$PATH"  # the fetched udevadm, for the command too
"$rig/systemd-udevd" --daemon || say "udevd did not start"

load vhci-hcd
load uvcvideo
udevadm trigger --action=add >/dev/null 2>&1
udevadm settle --timeout=20 >/dev/null 2>&1

if [ "$KALVEN_RIG_AGENT" = 1 ]; then
  /usr/bin/python3 "$KALVEN_RIG_TOOLS/usbip-agent.py" "$KALVEN_RIG_HOST" >"$rig/agent.log" 2>&1 &
fi
say "ready after $(cut -d' ' -f1 /proc/uptime) s"

{ sh "$results/command" </dev/null; echo $? >"$rig/status"; } 2>&1 | sed -u 's/^/kalven-rig-out: /' >/dev/console
finish "$(cat "$rig/status" 2>/dev/null || echo 125)"
