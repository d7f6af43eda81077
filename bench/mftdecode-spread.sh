#!/usr/bin/env bash
# A table holding one file spread over all its records (mftdecode_bench's spread shapes:
# half of its names, one per extension record, and its one-cluster data segments, one per
# extension record), with the names first against the same records with the segments
# first, decoded and placed in memory. The order must not matter: once every segment
# record gave the file's sizes to every name read before it, which made the names-first
# order cost the product of the two. Contenders in turn for VELTRUM_BENCH_ROUNDS rounds
# (7 by default), 1,000,000 records by default. Prints the figures last (times are
# medians of the warm decode, the ratio the median of per-round ratios):
# mftdecode-spread: <records> records, segments-first <s> s, names-first <s> s,
#   vs-segments-first <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after the decode it times, in its own process; building the table in memory is not
# timed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build_targets mftdecode_bench
program=$bench_build/bench/mftdecode/mftdecode_bench
records=${1:-1000000}

# The warm decode's seconds of one run of a shape, recorded under its name.
decode_once() {
  local line
  line=$("$program" "$records" "spread-$1" 2>/dev/null)
  bench_seconds[$1]+=" $(sed -E 's/.* ([0-9.]+) s warm.*/\1/' <<<"$line")"
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  decode_once segments-first
  decode_once names-first
done
for shape in segments-first names-first; do
  echo "  $shape: seconds${bench_seconds[$shape]}; median $(median_seconds "$shape") s" >&2
done
echo "  load average per round:$bench_loads" >&2
echo "mftdecode-spread: $records records, segments-first $(median_seconds segments-first) s," \
  "names-first $(median_seconds names-first) s," \
  "vs-segments-first $(median_ratio names-first segments-first), load $(load_summary)"
