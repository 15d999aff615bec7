#!/usr/bin/env bash
# Sets up a Debian 12 machine (as root) and then either starts the application with simulated
# cameras attached (`run`) or builds and runs every test (`test`).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

install_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' tools/debian-packages.txt | grep -v '^\s*$')
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)
install_packages

if [ "$mode" = run ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --parallel "$jobs" --target KALVEN_Vistrel
  export KALVEN_PLATFORM=${KALVEN_PLATFORM:-sim}
  export KALVEN_SIM=${KALVEN_SIM:-vuro,sela4k}
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a build/bin/KALVEN_Vistrel --log_std
  fi
  exec build/bin/KALVEN_Vistrel --log_std
fi

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer with leak detection; leaks
# inside third-party libraries are suppressed in tools/lsan.supp. Then every fuzz target runs
# for 20 s on its seeds (tools/fuzz.sh).
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVEN_SANITIZE=ON
cmake --build build-test --parallel "$jobs"
(
  cd build-test
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
  export LSAN_OPTIONS=suppressions=$PWD/../tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure --parallel "$jobs" --timeout 600
)
JOBS=$jobs bash tools/fuzz.sh 20
