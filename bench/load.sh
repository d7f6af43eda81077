#!/usr/bin/env bash
# Loading a synthetic scan of 1,000,000 records (about 5% folders, 30% of them with more
# than three files) into the folder tree: the load, the sort of the whole tree by size,
# a rescan's reselection and the memory per record of the loaded tree; the peer builds
# a plain std::vector tree of the same records in the same process and round. Every
# round is a fresh process; VELTRUM_BENCH_ROUNDS rounds (7 by default, at least 5).
# Targets: tree + sort <= 0.6 s, <= 150 bytes/record. Every round goes to standard
# error; the last line holds the medians, the median per-round ratio of tree to peer
# and the load average the rounds ran under:
# load: <records> records, tree <s> s, sort <s> s, reselect <s> s, peer <s> s, <bytes> bytes/record,
#   tree-vs-peer <x>, peak RSS <MB> MB, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures (under
# /usr/bin/time, which reads its peak memory when it exits).
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets load_bench
program="$bench_build/bench/load/load_bench"
records=${1:-1000000}

declare -A figures=()
for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  rss_file=$(mktemp)
  line=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$rss_file" "$program" "$records")
  read -r n tree sort reselect peer bytes <<<"$line"
  figures[tree]+=" $tree"
  figures[sort]+=" $sort"
  figures[reselect]+=" $reselect"
  figures[peer]+=" $peer"
  figures[bytes]+=" $bytes"
  figures[peak]+=" $(($(tail -1 "$rss_file") * 1024))"
  rm -f "$rss_file"
  echo "  round $((round + 1)): tree $tree s, sort $sort s, reselect $reselect s, peer $peer s, $bytes bytes/record" >&2
done
echo "  load average per round:$bench_loads" >&2
med() { median_of ${figures[$1]}; }
peak=$(printf '%s\n' ${figures[peak]} | sort -g | tail -1)
awk -v n="$n" -v t="$(med tree)" -v s="$(med sort)" -v r="$(med reselect)" -v p="$(med peer)" \
  -v b="$(med bytes)" -v ratio="$(median_of $(paired_ratios "${figures[tree]}" "${figures[peer]}"))" \
  -v peak="$((peak >> 20))" -v load="$(load_summary)" 'BEGIN {
  printf "load: %d records, tree %.3f s, sort %.3f s, reselect %.3f s, peer %.3f s, %.0f bytes/record, tree-vs-peer %.1f, peak RSS %d MB, load %s\n",
    n, t, s, r, p, b, ratio, peak, load
}'
