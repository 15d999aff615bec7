#!/usr/bin/env bash
# Builds the test tree with ThreadSanitizer (build-tsan/) and runs the suite under it; a test
# fails when TSan reports anything. Qt is not instrumented: cmake/tsan/ tells TSan the order
# that Qt's locks, wait conditions, semaphores and thread pools give to the calls our code makes
# (QtSyncAnnotations.cpp), the order a thread's end gives (QtThreadAnnotations.cpp), the order
# from posting an event, a queued call, a queued signal or a deferred delete to its delivery on
# the receiver's thread (QtEventAnnotations.cpp, QtArgumentCopies.cpp), and from a future's end
# to its watcher (QtFutureAnnotations.cpp); each orders only what Qt does (HandOverKeys.h), and
# the bytes our code hands Qt to copy, or to fill, count as read or written by the caller
# (QtDataCopies.cpp). tools/tsan.supp lists what happens wholly inside Qt's own code, each with
# its reason, one call of ours on a descriptor Qt opened (TSan cannot see Qt close it), and what
# the X11 plugin calls in the four tests on an X server. tests/tsan/tst_tsanannotations shows,
# for each annotation, that a hand-over Qt orders draws no report and that a race past it is
# still reported.
#
#   bash tools/tsan.sh [CTEST ARGUMENTS]      # e.g. -R tst_requestqueue
#   taskset -c 2-6 env JOBS=4 bash tools/tsan.sh    # on a shared machine
#
# Prints the build, then ctest's usual output; at the end the files of the processes that
# reported, if any ("ThreadSanitizer reports:"), and exits non-zero when a test failed or
# anything was reported. Reports are kept in build-tsan/tsan-reports/ (report.PID, one per
# process that reported).
#
# Environment: JOBS (parallel build jobs and tests, default the number of cores),
# KALVEN_TSAN_BUILD (build folder, default build-tsan), KALVEN_TSAN_TIMEOUT_SCALE (how many
# times the tests' own time limits are given, default 4).
#
# Time: on two cores (taskset -c 0,1, JOBS=3) the first build of the test tree took about 50
# minutes and the suite about 45 (a shared machine under load); with the tree built, a run is
# the suite alone. Tests run 5 to 15 times slower than in a plain build, so the tests' time
# limits (ctest's per test, Qt Test's per test function, and the waits of QTRY_* checks and
# QTest::qWaitFor, tests/support/ScaledWaits.h) are multiplied here rather than in the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KALVEN_TSAN_BUILD:-build-tsan}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The build runs tools of its own (the icon renderer), instrumented too: they read the same
# suppressions, and report to the terminal. Paths are quoted: the sanitizers split their options at
# spaces, and a checkout's path may hold one.
export TSAN_OPTIONS="suppressions='$PWD/tools/tsan.supp' second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVEN_TSAN=ON -DKALVEN_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"

# ctest's limit of each test, as registered, times the scale; the files are made anew at each
# configuration, and a marker keeps a file from being scaled twice.
scale=${KALVEN_TSAN_TIMEOUT_SCALE:-4}
marker="# time limits scaled for ThreadSanitizer"
while IFS= read -r -d '' testfile; do
  if ! grep -qF "$marker" "$testfile"; then
    perl -pi -e 's/ TIMEOUT "(\d+)"/" TIMEOUT \"" . $1 * '"$scale"' . "\""/ge' "$testfile"
    echo "$marker" >>"$testfile"
  fi
done < <(find "$build" -name CTestTestfile.cmake -print0)
export QTEST_FUNCTION_TIMEOUT=$((300000 * scale))
export KALVEN_TEST_WAIT_SCALE=$scale

reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="$TSAN_OPTIONS log_path='$reports/report'"
status=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout $((300 * scale)) "$@") || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  echo "ThreadSanitizer reports:" >&2
  grep -l "WARNING: ThreadSanitizer" "$reports"/report.* >&2 || true
  status=1
fi
exit "$status"
