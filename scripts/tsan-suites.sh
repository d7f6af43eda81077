# The suites whose code runs on several threads, built and run under ThreadSanitizer: the
# table pass with its decoder thread, the folder walker's workers, folder totals and
# clean-up shared among threads, the folder monitor, the window's scan threads with
# their progress, work handed off the window's thread, and a delete stopped from another
# thread. Sourced, not run (scripts/tsan.sh runs them alone, scripts/test.sh
# among the rest); scripts/trees.sh must be sourced first.
#
#   tsan_build TREE [cmake build options...]   configures TREE and builds the suites
#   tsan_run TREE                               runs them; fails on a data race or a failing test

# Suite and the tests of it that run threads (a gtest filter). The campaigns over names
# and records' accounts drive the same threaded pass as the table's own campaign, over
# the same small image, a few hundred times each: the threads' sharing is held once.
tsan_suites=(
  "scan_pass_tests:*"
  "ntfs_engine_tests:*-NtfsMutation.EveryMutatedNameIsToldOrUnchanged:NtfsMutation.EveryBrokenAccountIsToldOrChangesNothing"
  "scan_core_tests:FolderTotals.*:RemoveOrphans.*:RecordPool*:RecordSink*"
  "scan_dirscan_tests:*"
  "scan_monitor_tests:*"
  "mainwindow_scan_threads_tests:*"
  "platform_tests:BackgroundTask*"
  "file_deletion_tests:DeletionStop.*"
)

tsan_build() {
  local tree=$1 suite targets=()
  shift
  TSAN_TREE=$tree configure_tsan_tree
  for suite in "${tsan_suites[@]}"; do targets+=("${suite%%:*}"); done
  cmake --build "$tree" --target "${targets[@]}" "$@"
}

# The suites run at once, each on a thread or two of its own: the longest alone takes
# about as long as the others one after another.
tsan_run() {
  local tree=$1 suite name binary i log failed=0 fixed_layout=() names=() binaries=() filters=() runs=()
  # ThreadSanitizer cannot map its shadow memory beside some kernels' randomised layouts;
  # the suites run with the layout fixed where the machine allows it.
  if setarch "$(uname -m)" -R true 2>/dev/null; then fixed_layout=(setarch "$(uname -m)" -R); fi
  for suite in "${tsan_suites[@]}"; do
    name=${suite%%:*}
    binary=$(find "$tree/tests" -type f -name "$name" -perm -u+x | head -n 1)
    if [[ -z "$binary" ]]; then
      echo "tsan: no binary for $name" >&2
      return 1
    fi
    names+=("$name") binaries+=("$binary") filters+=("${suite#*:}")
  done
  for i in "${!names[@]}"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" QT_QPA_PLATFORM=offscreen \
      "${fixed_layout[@]}" "${binaries[i]}" --gtest_filter="${filters[i]}" >"$tree/${names[i]}.tsan.log" 2>&1 &
    runs+=($!)
  done
  for i in "${!runs[@]}"; do
    log=$tree/${names[i]}.tsan.log
    if wait "${runs[i]}"; then
      echo "tsan: ${names[i]}: $(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran.*' "$log" || true)"
    else
      echo "tsan: ${names[i]} failed (whole log: $log):" >&2
      tail -n 60 "$log" >&2
      failed=1
    fi
  done
  return $failed
}
