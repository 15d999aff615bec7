#!/usr/bin/env bash
# Builds the test tree with ThreadSanitizer (build-tsan/) and runs the suite under it; a test
# fails when TSan reports anything. Qt itself is not instrumented: tools/tsan.supp lists the
# reports that come from Qt's own synchronisation, each with its reason, and nothing else.
#
#   bash tools/tsan.sh [CTEST ARGUMENTS]      # e.g. -R tst_requestqueue
#
# Environment: JOBS (parallel build jobs and tests, default the number of cores),
# KALVEN_TSAN_BUILD (build folder, default build-tsan). Reports are kept in
# build-tsan/tsan-reports/ (one file per process that reported, report.PID).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KALVEN_TSAN_BUILD:-build-tsan}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The build runs tools of its own (the icon renderer), instrumented too: they read the same
# suppressions, and report to the terminal.
export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVEN_TSAN=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="$TSAN_OPTIONS log_path=$reports/report"
status=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@") || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  echo "ThreadSanitizer reports:" >&2
  grep -l "WARNING: ThreadSanitizer" "$reports"/report.* >&2 || true
  status=1
fi
exit "$status"
