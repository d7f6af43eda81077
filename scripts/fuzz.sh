#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan/UBSan) and runs them all at once, each for
# a bounded time from its checked-in seed corpus: scripts/fuzz.sh [seconds per target].
# A finding (crash, sanitizer report, leak, timeout) fails the run; its reproducer is
# kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRUM_FUZZ=ON -DVELTRUM_WERROR=OFF
cmake --build build-fuzz --target fuzz_targets -j"$(nproc)"

findings=build-fuzz/findings
rm -rf "$findings" build-fuzz/work
mkdir -p "$findings"
pids=()
names=()
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  binary=$(find build-fuzz -type f -name "$name" -perm -u+x | head -n 1)
  if [[ -z "$binary" ]]; then
    echo "fuzz: no binary for $name" >&2
    exit 1
  fi
  # New inputs go to a scratch corpus; the checked-in seeds stay as they are.
  work=build-fuzz/work/$name
  mkdir -p "$work"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$work" "$corpus" \
    >"build-fuzz/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${names[$i]}.log" || true)"
  else
    echo "fuzz: ${names[$i]} found a fault:" >&2
    tail -n 40 "build-fuzz/${names[$i]}.log" >&2
    failed=1
  fi
done
exit $failed
