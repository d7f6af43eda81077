#!/usr/bin/env bash
# Builds the suites whose code runs on several threads under ThreadSanitizer and runs
# them: the table pass with its decoder thread, the folder walker's workers, folder
# totals and clean-up shared among threads, the folder monitor, and the window's scan
# threads with their progress. A data race, or any failing test, fails the run.
#   scripts/tsan.sh [build-dir]      (default build-tsan; JOBS=n limits the build)
# The tree is configured here (scripts/trees.sh), so it may be missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh
source scripts/phases.sh

build=${1:-build-tsan}
phase "ThreadSanitizer tree: build"
TSAN_TREE=$build configure_tsan_tree

# Suite and the tests of it that run threads (a gtest filter). The campaigns over names
# and records' accounts drive the same threaded pass as the table's own campaign, over
# the same small image, a few hundred times each: the threads' sharing is held once.
suites=(
  "scan_pass_tests:*"
  "ntfs_engine_tests:*-NtfsMutation.EveryMutatedNameIsToldOrUnchanged:NtfsMutation.EveryBrokenAccountIsToldOrChangesNothing"
  "scan_core_tests:FolderTotals.*:RemoveOrphans.*:RecordPool*:RecordSink*"
  "scan_dirscan_tests:*"
  "scan_monitor_tests:*"
  "mainwindow_scan_threads_tests:*"
)
targets=()
for suite in "${suites[@]}"; do targets+=("${suite%%:*}"); done
cmake --build "$build" --target "${targets[@]}" ${JOBS:+-j"$JOBS"}

phase "ThreadSanitizer suites"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# ThreadSanitizer cannot map its shadow memory beside some kernels' randomised layouts;
# the suites run with the layout fixed where the machine allows it.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed_layout=(setarch "$(uname -m)" -R); fi
failed=0
for suite in "${suites[@]}"; do
  name=${suite%%:*}
  binary=$(find "$build/tests" -type f -name "$name" -perm -u+x | head -n 1)
  if [[ -z "$binary" ]]; then
    echo "tsan: no binary for $name" >&2
    exit 1
  fi
  log=$build/$name.tsan.log
  if "${fixed_layout[@]}" "$binary" --gtest_filter="${suite#*:}" >"$log" 2>&1; then
    echo "tsan: $name: $(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran.*' "$log" || true)"
  else
    echo "tsan: $name failed (whole log: $log):" >&2
    tail -n 60 "$log" >&2
    failed=1
  fi
done
exit $failed
