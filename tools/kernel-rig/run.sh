#!/usr/bin/env bash
# Runs every check of the kernel rig: sets the rig up (Debian's kernel and udev packages fetched
# into the cache, the initramfs built), builds what the checks need, then runs each
# tools/kernel-rig/check-*.sh in turn, each under a time-out. Prints every check's
# "PASS name: detail" / "FAIL name: detail" lines, one per scenario, and at the end
# "N passed, N failed" over all of them; fails when one failed or a check ended without saying.
# A check with a failed scenario runs once more, and its second run counts (its first failures
# stay in the output and are named at the end).
#
#   run.sh [--build DIR] [--cache DIR] [--jobs N] [--timeout S] [CHECK...]
#     --build DIR   build tree of the project (default: build/ in the source tree; configured
#                   RelWithDebInfo when it is not configured yet)
#     --cache DIR   where the kernel, udev and the initramfs are kept (default DIR/kernel-rig)
#     --jobs N      parallel build jobs (default: every core)
#     --timeout S   limit of each check script as a whole, in seconds (default 480)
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
timeout_s=480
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

# What the checks run: the union of their targets; a check that names none gets everything.
targets=()
for script in "${checks[@]}"; do
  line=$(sed -n 's/^# rig-targets: *//p' "$script" | head -n1)
  if [ -z "$line" ]; then
    targets=(all)
    break
  fi
  read -r -a words <<<"$line"
  targets+=("${words[@]}")
done
mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u)

mkdir -p "$build"
build=$(cd "$build" && pwd)
cache=${cache:-$build/kernel-rig}
started=$SECONDS
if [ ! -e "$build/build.ninja" ] && [ ! -e "$build/Makefile" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" >&2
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
    echo "FAIL $name: ended with $reason; its last words:"
    tail -n 15 "$out.err" "$out" | sed 's/^/  /'
  elif [ "$f" != 0 ]; then
    # The guest logs a failed check prints; all of them, so that a failure seen once can be read.
    tail -n 300 "$out.err" | sed 's/^/  /' >&2
  fi
  echo "kernel rig: $name: $p passed, $f failed in $((SECONDS - check_started)) s" >&2
  rm -f "$out" "$out.err"
}

# Under the software emulator a guest's timing varies by whole seconds from run to run: a check
# with a failed scenario boots once more, and its second run counts. The failures of the first
# stay in the output above and are named again at the end, so that one seen twice is followed up.
passed_again=()
for script in "${checks[@]}"; do
  run_check "$script"
  if [ "$f" != 0 ]; then
    echo "kernel rig: $(basename "$script" .sh): $f failed; running it once more" >&2
    run_check "$script"
    [ "$f" = 0 ] && passed_again+=("$(basename "$script" .sh)")
  fi
  passed=$((passed + p))
  failed=$((failed + f))
done

if [ ${#passed_again[@]} -gt 0 ]; then
  echo "kernel rig: passed only on a second run: ${passed_again[*]} (its first run's FAIL lines are above)" >&2
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
