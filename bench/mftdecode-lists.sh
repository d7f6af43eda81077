#!/usr/bin/env bash
# A damaged table whose base records' list accounts come out of order in the second
# pass (mftdecode_bench's alternating-lists shape: a third of the records read as base
# records of their own with lists, each before an extension record that asks its base's
# list) against the sound table of the same size, decoded and placed in memory.
# Contenders in turn for VELTRUM_BENCH_ROUNDS rounds (7 by default), 300,000 records by
# default. Prints the figures last (times are medians of the warm decode, the ratio the
# median of per-round ratios):
# mftdecode-lists: <records> records, sound <s> s, alternating-lists <s> s,
#   vs-sound <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after the decode it times, in its own process; building the table in memory is not
# timed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build_targets mftdecode_bench
program=$bench_build/bench/mftdecode/mftdecode_bench
records=${1:-300000}

# The warm decode's seconds of one run of a shape, recorded under its name.
decode_once() {
  local line
  line=$("$program" "$records" "$1" 2>/dev/null)
  bench_seconds[$1]+=" $(sed -E 's/.* ([0-9.]+) s warm.*/\1/' <<<"$line")"
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  decode_once sound
  decode_once alternating-lists
done
for shape in sound alternating-lists; do
  echo "  $shape: seconds${bench_seconds[$shape]}; median $(median_seconds "$shape") s" >&2
done
echo "  load average per round:$bench_loads" >&2
echo "mftdecode-lists: $records records, sound $(median_seconds sound) s," \
  "alternating-lists $(median_seconds alternating-lists) s," \
  "vs-sound $(median_ratio alternating-lists sound), load $(load_summary)"
