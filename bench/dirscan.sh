#!/usr/bin/env bash
# Folder scan with totals against du, ncdu and gdu on one generated tree, warm cache.
# The tree (1,040,000 files in 53,050 folders) is made once under bench/cache/ and
# reused. Prints the figures last:
# dirscan: <entries> entries, veltrum <s> s, du <s> s, ncdu <s> s, gdu <s> s, vs-gdu <x>, vs-du <x>, <bytes> bytes/entry
set -euo pipefail
source "$(dirname "$0")/common.sh"

for tool in du ncdu gdu; do
  command -v "$tool" >/dev/null || { echo "dirscan: $tool is not installed" >&2; exit 1; }
done
bench_build_targets dirscan_bench dirscan_tree

tree="$bench_cache/dirscan-tree"
if [[ ! -f "$tree.done" ]]; then
  echo "making the tree in $tree (once)..." >&2
  rm -rf "$tree"
  mkdir -p "$tree"
  "$bench_build/bench/dirscan/dirscan_tree" "$tree" 50 20 52 20
  touch "$tree.done"
fi

program="$bench_build/bench/dirscan/dirscan_bench"
# Warm the cache with one untimed pass of each.
"$program" "$tree" >/dev/null
du -s "$tree" >/dev/null

# Five rounds, each running every program once, and the best time of each: on a shared
# machine the load changes from minute to minute, and interleaving gives every program
# the same chances.
best() { tr ' ' '\n' | sort -g | head -1; }
v_times="" du_times="" ncdu_times="" gdu_times=""
for _ in 1 2 3 4 5; do
  v_times+=" $(seconds_of "$program" "$tree")"
  du_times+=" $(seconds_of du -s "$tree")"
  ncdu_times+=" $(seconds_of ncdu -o /dev/null -x "$tree")"
  gdu_times+=" $(seconds_of gdu -n -p -s "$tree")"
done
veltrum=$(echo $v_times | best)
du_s=$(echo $du_times | best)
ncdu_s=$(echo $ncdu_times | best)
gdu_s=$(echo $gdu_times | best)
echo "rounds: veltrum$v_times; du$du_times; ncdu$ncdu_times; gdu$gdu_times" >&2

read -r entries scan_s peak total files folders < <("$program" "$tree")
echo "veltrum scan alone: $scan_s s; totals: $files files, $folders folders, $total allocated bytes" >&2
echo "du -s: $(du -s -B1 "$tree" | cut -f1) bytes (counts folders' own blocks too)" >&2

awk -v n="$entries" -v v="$veltrum" -v d="$du_s" -v c="$ncdu_s" -v g="$gdu_s" -v p="$peak" 'BEGIN {
  printf "dirscan: %d entries, veltrum %.3f s, du %.3f s, ncdu %.3f s, gdu %.3f s, vs-gdu %.2f, vs-du %.2f, %d bytes/entry\n",
    n, v, d, c, g, g / v, d / v, p / n
}'
