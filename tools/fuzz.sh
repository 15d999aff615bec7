#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan, UBSan), runs each for a given
# time on its committed seed corpus, JOBS of them at once, then prints executions, coverage and
# findings per target. New inputs the fuzzer finds go to a scratch corpus on /dev/shm, dropped at
# the end; crashing inputs are kept under the build folder's fuzz-artifacts/ for reproduction:
#   build-fuzz/bin/fuzz/TARGET build-fuzz/fuzz-artifacts/TARGET-crash-...
#
#   bash tools/fuzz.sh [SECONDS [TARGET...]]     # default 20 s, every target
#
# Environment: JOBS (parallel build jobs, and targets run at once; default the number of cores),
# KALVEN_FUZZ_BUILD (build folder, default build-fuzz), FUZZ_ARGS (more libFuzzer options, e.g.
# -runs=10000000).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
build=${KALVEN_FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKALVEN_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target kalven_fuzz

if (($#)); then
  targets=("$@")
else
  mapfile -t targets < <(ls fuzz/corpus)
fi

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d /dev/shm/kalven-fuzz-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Shadow memory is cleared in place rather than handed back to the system: the decoders take
# dictionaries of megabytes per input, and fresh shadow pages made those runs several times slower.
# Freed memory waits in a quarantine of 16 MB rather than 256 before it is handed out again: a
# use after free is still caught within the last 16 MB freed (many inputs' worth), and targets
# that allocate a lot through Qt (the sysfs scanner, the hot-plug path, packages) ran two to five
# times faster than when every allocation took memory not touched for a quarter of a gigabyte.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:clear_shadow_mmap_threshold=1073741824:quarantine_size_mb=16}
# The path is quoted: the sanitizers split their options at spaces, and a checkout's may hold one.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions='$PWD/tools/lsan.supp':print_suppressions=0}"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# The cores this script may run on, one a line.
allowed_cores() {
  local list part
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for part in ${list//,/ }; do
    seq "${part%-*}" "${part#*-}"
  done
}

# One target's run on one core: its log and its outcome (ok or FAILED) go to the scratch folder.
# Pinned, because the targets that start threads (the hot-plug monitor, the cloud client's
# exchanges) ran four times slower when their threads came and went across several cores.
run_target() {
  local target=$1 core=$2 status=ok
  mkdir -p "$work/$target"
  # shellcheck disable=SC2086
  taskset -c "$core" "$build/bin/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" ${FUZZ_ARGS:-} \
    "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1 || status=FAILED
  echo "$status" >"$work/$target.status"
}

# JOBS runners, each on a core of its own (while there are enough), take every JOBS-th target
# in turn: each target runs for the same time, so the shares end together.
mapfile -t cores < <(allowed_cores)
for ((runner = 0; runner < jobs; runner++)); do
  (
    for ((i = runner; i < ${#targets[@]}; i += jobs)); do
      run_target "${targets[i]}" "${cores[runner % ${#cores[@]}]}"
    done
  ) &
done
wait

failed=0
summary=()
for target in "${targets[@]}"; do
  log="$work/$target.log"
  status=$(cat "$work/$target.status" 2>/dev/null || echo FAILED)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  summary+=("$(printf '%-20s %12s execs  %-22s %s' "$target" "${execs:-?}" "${coverage:-?}" "$status")")
  if [ "$status" != ok ]; then
    failed=1
    echo "== $target failed; the end of its log:" >&2
    tail -60 "$log" >&2
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
