#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan/UBSan, in the sanitizer tree the decoders'
# suites also use) and runs each from its checked-in seed corpus for the same processor
# time on any machine: scripts/fuzz.sh [seconds per target, default 40].
#
# Targets run in turns, as many at once as the machine has cores, so each has a core of
# its own for its whole time: 8 targets take 4 turns on 2 cores and 1 turn on 8, and
# every target executes about as many inputs either way.
# A finding (crash, sanitizer report, leak, timeout) fails the run; its reproducer is
# kept in build-san/findings/.
#
# The runs start from a fixed seed (VELTRUM_FUZZ_SEED, default 1), so a red run is
# reproduced by running it again, and a slower machine runs a prefix of what a faster one
# ran. VELTRUM_FUZZ_SEED=0 lets each target pick its own seed, to explore further; a
# finding goes into the target's corpus (and a case into its suite) once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh
source scripts/phases.sh

seconds=${1:-40}
seed=${VELTRUM_FUZZ_SEED:-1}
tree=build-san
phase "fuzz targets: build"
configure_sanitizer_tree
cmake --build "$tree" --target fuzz_targets

findings=$tree/findings
rm -rf "$findings" "$tree/fuzz-work"
mkdir -p "$findings"

# run_target NAME: one target for its time; its log is $tree/fuzz-work/NAME.log.
run_target() {
  local name=$1 binary work
  binary=$(find "$tree" -type f -name "$name" -perm -u+x | head -n 1)
  if [[ -z $binary ]]; then
    echo "fuzz: no binary for $name" >"$tree/fuzz-work/$name.log"
    return 1
  fi
  # New inputs go to a scratch corpus; the checked-in seeds stay as they are.
  work=$tree/fuzz-work/$name
  mkdir -p "$work"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" -seed="$seed" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$work" "tests/fuzz/corpus/$name" \
    >"$tree/fuzz-work/$name.log" 2>&1
}

phase "fuzzing, ${seconds} s a target"
mkdir -p "$tree/fuzz-work"
names=()
for corpus in tests/fuzz/corpus/*/; do names+=("$(basename "$corpus")"); done
cores=$(nproc)
failed=0
report() {
  local name=$1 status=$2 log=$tree/fuzz-work/$1.log
  if ((status == 0)); then
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" || true)"
  else
    echo "fuzz: $name found a fault:" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
}
declare -A running=()
for name in "${names[@]}"; do
  # A free core first: wait for any running target to end.
  while ((${#running[@]} >= cores)); do
    local_status=0
    wait -n -p ended "${!running[@]}" || local_status=$?
    report "${running[$ended]}" "$local_status"
    unset "running[$ended]"
  done
  run_target "$name" &
  running[$!]=$name
done
for pid in "${!running[@]}"; do
  local_status=0
  wait "$pid" || local_status=$?
  report "${running[$pid]}" "$local_status"
done
exit $failed
