#!/usr/bin/env bash
# Fetches Debian's own kernel and udev packages (never installs them), unpacks them into a cache
# folder of the build tree, indexes the kernel's modules and builds the small initramfs that
# boots it (tools/kernel-rig/boot.sh). Safe to run again: what is there is kept.
#
#   prepare.sh CACHE_DIR
#
# Prints the paths the boot needs as shell assignments (KVER, ROOT, KERNEL, INITRAMFS).
set -euo pipefail

cache=${1:?usage: prepare.sh CACHE_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "kernel rig: $tool is missing (tools/debian-packages.txt)" >&2; exit 3; }
  done
}
need apt-get apt-cache dpkg-deb depmod modprobe cpio gzip

# The kernel package's name changes with point releases; the meta package names the current one.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*-amd64\)$/\1/p' | head -n1)
if [ -z "$kernel_package" ]; then
  echo "kernel rig: apt-cache does not know linux-image-amd64 (run apt-get update)" >&2
  exit 3
fi
kver=${kernel_package#linux-image-}
root=$cache/$kver
debs=$cache/debs

if [ ! -e "$root/.unpacked" ]; then
  mkdir -p "$debs"
  rm -f "$debs"/*.deb
  (cd "$debs" && apt-get download -q "$kernel_package" udev >&2)
  rm -rf "$root.part"
  mkdir -p "$root.part"
  for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$root.part"
  done
  # The package ships no module index: depmod writes it beside the modules.
  depmod -b "$root.part" "$kver"
  rm -rf "$root"
  mv "$root.part" "$root"
  touch "$root/.unpacked"
  rm -rf "$debs"
fi

# The initramfs only brings up the 9p shares; everything else loads after switch_root, from the
# unpacked tree, with modprobe -d.
initramfs=$cache/initramfs-$kver.cpio.gz
if [ ! -e "$initramfs" ] || [ "$here/initramfs-init" -nt "$initramfs" ]; then
  # busybox-static's binary: the initramfs has no C library.
  busybox_path=/bin/busybox
  [ -x "$busybox_path" ] || { echo "kernel rig: /bin/busybox is missing (busybox-static)" >&2; exit 3; }
  staging=$(mktemp -d "$cache/initramfs.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  mkdir -p "$staging"/{bin,dev,proc,sys,newroot,lib/modules}
  cp "$busybox_path" "$staging/bin/busybox"
  cp "$here/initramfs-init" "$staging/init"
  chmod 755 "$staging/init" "$staging/bin/busybox"
  : >"$staging/modules.order"
  for module in virtio_pci 9pnet_virtio 9p; do
    # "insmod PATH " lines; the cache's path may hold spaces.
    modprobe -d "$root" -S "$kver" --show-depends "$module" | while IFS= read -r line; do
      [ "${line#insmod }" != "$line" ] || continue
      path=${line#insmod }
      path=${path%"${path##*[! ]}"}
      name=$(basename "$path")
      if ! grep -qx "$name" "$staging/modules.order"; then
        cp "$path" "$staging/lib/modules/$name"
        echo "$name" >>"$staging/modules.order"
      fi
    done
  done
  (cd "$staging" && find . -mindepth 1 | sort | cpio -o -H newc --quiet | gzip -9) >"$initramfs.part"
  mv "$initramfs.part" "$initramfs"
fi

# Quoted for the caller's eval: the cache lies in the checkout, whose path may hold spaces.
printf 'KVER=%q\nROOT=%q\nKERNEL=%q\nINITRAMFS=%q\n' "$kver" "$root" "$root/boot/vmlinuz-$kver" "$initramfs"
