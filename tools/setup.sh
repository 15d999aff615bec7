#!/usr/bin/env bash
# Sets up a Debian 12 machine (as root) and then either starts the application with simulated
# cameras attached (`run`) or builds and runs every test (`test`).
# JOBS=N limits the parallel build jobs (default: every core); twice as many tests run at once.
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

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
install_packages

# Under xvfb-run the application is told how to reach its display only through DISPLAY and
# XAUTHORITY; both are printed so that a second shell can take screenshots of it.
run_under_xvfb() {
  local auth=$1; shift
  echo "No display found: starting under a virtual X server (xvfb-run)." >&2
  xvfb-run -a -f "$auth" -s "-screen 0 1280x1024x24" bash -c '
    echo "Virtual display $DISPLAY. Screenshot from another shell:" >&2
    echo "  DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root shot.png" >&2
    echo "Stop with Ctrl-C here, or from another shell: kill $$" >&2
    exec "$@"' run "$@"
}

if [ "$mode" = run ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --parallel "$jobs" --target KALVEN_Vistrel
  export KALVEN_PLATFORM=${KALVEN_PLATFORM:-sim}
  export KALVEN_SIM=${KALVEN_SIM:-vuro,sela4k}
  export KALVEN_SIM_CONTROL=${KALVEN_SIM_CONTROL:-kalven-sim-control}
  # Private to this run and removed with it: the X authority file and, where the session has
  # none (root over ssh, a container), the runtime folder Qt asks for.
  session=$(mktemp -d "${TMPDIR:-/tmp}/kalven-run.XXXXXX")
  trap 'rm -rf "$session"' EXIT
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$session
  fi
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    run_under_xvfb "$session/Xauthority" build/bin/KALVEN_Vistrel --log_std
  else
    build/bin/KALVEN_Vistrel --log_std
  fi
  exit
fi

# A circle of #include lines between files fails the tests before anything is built (the
# search takes a second; its self-test shows first that it still finds one).
python3 tools/include_cycles.py --self-test
python3 tools/include_cycles.py
# A source file that differs from .clang-format fails the tests too, so the tree stays in one
# layout (fix with tools/check_format.sh --fix).
JOBS=$jobs bash tools/check_format.sh

# The tests run on the optimized build users run (RelWithDebInfo), under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak detection: a fault that only the optimizer's timing and
# layout bring out is then caught too. Leaks inside third-party libraries are suppressed in
# tools/lsan.supp. Then every fuzz target runs for 20 s on its seeds (tools/fuzz.sh), and the
# kernel rig's checks run. The benchmarks measure Release builds, so this tree leaves them out.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVEN_SANITIZE=ON -DKALVEN_BENCH=OFF
cmake --build build-test --parallel "$jobs"
(
  cd build-test
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
  # Quoted: the sanitizers split their options at spaces, and a checkout's path may hold one.
  export LSAN_OPTIONS="suppressions='$PWD/../tools/lsan.supp':print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Most tests spend much of their time waiting for a simulated camera's or peer's answer, so
  # twice as many as there are cores keep them busy.
  ctest --output-on-failure --parallel $((2 * jobs)) --timeout 600
)
JOBS=$jobs bash tools/fuzz.sh 20
# The linux backend through Debian's own kernel under QEMU, with simulated cameras attached over
# USB/IP (tools/kernel-rig/run.sh): it runs what the tests' build above has built, sanitizers
# and all, and fetches the kernel on its first run.
bash tools/kernel-rig/run.sh --build build-test --jobs "$jobs"
