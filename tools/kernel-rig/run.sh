#!/usr/bin/env bash
# Runs every check of the kernel rig: sets the rig up (Debian's kernel and udev packages fetched
# into the cache, the initramfs built), builds what the checks need, then runs each
# tools/kernel-rig/check-*.sh in turn, each under a time-out. Prints every check's
# "PASS name: detail" / "FAIL name: detail" lines, one per scenario, and at the end
# "N passed, N failed" over all of them; fails when one failed or a check ended without saying.
# A failed scenario fails the run: no check runs twice. The logs of a failed check (its guest's
# logs and dmesg) are shown whole on standard error.
#
#   run.sh [--build DIR] [--cache DIR] [--jobs N] [--timeout S] [CHECK...]
#     --build DIR   build tree of the project (default: build/ in the source tree; configured
#                   RelWithDebInfo when it is not configured yet)
#     --cache DIR   where the kernel, udev and the initramfs are kept (default DIR/kernel-rig)
#     --jobs N      parallel build jobs (default: every core)
#     --timeout S   limit of each check script as a whole, in seconds (default 1800)
#     CHECK         run only these checks (names such as check-cameras)
#
# A check script takes --build DIR and --cache DIR, prints one line per scenario and names the
# build targets it runs in a comment line "# rig-targets: TARGET ...".
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build
cache=
jobs=$(nproc 2>/dev/null || echo 2)
timeout_s=1800
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) only+=("${1%.sh}"); shift ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --jobs takes a positive whole number" >&2; exit 2; }
[[ $timeout_s =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --timeout takes whole seconds" >&2; exit 2; }

checks=()
for script in "$here"/check-*.sh; do
  name=$(basename "$script" .sh)
  if [ ${#only[@]} -eq 0 ] || printf '%s\n' "${only[@]}" | grep -qx "$name"; then
    checks+=("$script")
  fi
done
[ ${#checks[@]} -gt 0 ] || { echo "run.sh: no check to run" >&2; exit 2; }

# What the checks run: the union of their targets; a check without the comment line gets
# everything, one whose line names nothing needs no build.
targets=()
for script in "${checks[@]}"; do
  if ! grep -q '^# rig-targets:' "$script"; then
    targets=(all)
    break
  fi
  read -r -a words <<<"$(sed -n 's/^# rig-targets:\(.*\)/\1/p' "$script" | head -n1)"
  targets+=("${words[@]}")
done
mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sed '/^$/d' | sort -u)

mkdir -p "$build"
build=$(cd "$build" && pwd)
cache=${cache:-$build/kernel-rig}
started=$SECONDS
if [ ! -e "$build/build.ninja" ] && [ ! -e "$build/Makefile" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" >&2
fi
"$here/prepare.sh" "$cache" >/dev/null
echo "kernel rig: built and prepared in $((SECONDS - started)) s" >&2

passed=0
failed=0
# Runs one check; sets p and f to its passed and failed scenarios.
run_check() {
  local script=$1 name status reason out check_started
  name=$(basename "$script" .sh)
  out=$(mktemp "${TMPDIR:-/tmp}/kalven-rig-run.XXXXXX")
  check_started=$SECONDS
  set +e
  timeout -k 20 "$timeout_s" "$script" --build "$build" --cache "$cache" 2>"$out.err" \
    | tee "$out" | grep --line-buffered -E '^(PASS|FAIL) ' | sed -u "s/^\(PASS\|FAIL\) /\1 $name: /"
  status=${PIPESTATUS[0]}
  set -e
  p=$(grep -c '^PASS ' "$out" || true)
  f=$(grep -c '^FAIL ' "$out" || true)
  if [ "$status" != 0 ] && [ "$f" = 0 ]; then
    # Ended without naming a failure: a crash, a missing tool or the time-out.
    f=1
    reason="exit status $status"
    [ "$status" = 124 ] && reason="not done after $timeout_s s"
    echo "FAIL $name: ended with $reason; its output and logs follow on standard error"
  fi
  if [ "$f" != 0 ]; then
    # All the check printed, its guest's logs included, so that a failure seen once can be read.
    sed 's/^/  /' "$out" "$out.err" >&2
  fi
  echo "kernel rig: $name: $p passed, $f failed in $((SECONDS - check_started)) s" >&2
  rm -f "$out" "$out.err"
}

for script in "${checks[@]}"; do
  run_check "$script"
  passed=$((passed + p))
  failed=$((failed + f))
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
