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

# The best of three runs of each, so one stray delay does not decide.
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t=$(seconds_of "$@")
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

veltrum=$(best_of_three "$program" "$tree")
du_s=$(best_of_three du -s "$tree")
ncdu_s=$(best_of_three ncdu -0 -o /dev/null -x "$tree")
gdu_s=$(best_of_three gdu -n -p -s "$tree")

read -r entries scan_s peak total files folders < <("$program" "$tree")
echo "veltrum scan alone: $scan_s s; totals: $files files, $folders folders, $total allocated bytes" >&2
echo "du -s: $(du -s -B1 "$tree" | cut -f1) bytes (counts folders' own blocks too)" >&2

awk -v n="$entries" -v v="$veltrum" -v d="$du_s" -v c="$ncdu_s" -v g="$gdu_s" -v p="$peak" 'BEGIN {
  printf "dirscan: %d entries, veltrum %.3f s, du %.3f s, ncdu %.3f s, gdu %.3f s, vs-gdu %.2f, vs-du %.2f, %d bytes/entry\n",
    n, v, d, c, g, g / v, d / v, p / n
}'
