#!/usr/bin/env bash
# Unattended CSV export of the folder-scan benchmark's tree (1,040,000 files in 53,050
# folders, made once under bench/cache/) against gdu -n -o FILE and ncdu -0 -o FILE of
# the same tree, warm cache, and the time to re-import the CSV. Rounds interleave the
# programs; each one's best time counts (medians and the load go to stderr). Last line:
# export: <rows> rows, veltrum <s> s, gdu <s> s, ncdu <s> s, vs-gdu <x>, vs-ncdu <x>, reimport <s> s, <MB/s> MB/s written
set -euo pipefail
source "$(dirname "$0")/common.sh"

for tool in ncdu gdu; do
  command -v "$tool" >/dev/null || { echo "export: $tool is not installed" >&2; exit 1; }
done
bench_build_targets export_bench dirscan_tree

tree="$bench_cache/dirscan-tree"
if [[ ! -f "$tree.done" ]]; then
  echo "making the tree in $tree (once)..." >&2
  rm -rf "$tree"
  mkdir -p "$tree"
  "$bench_build/bench/dirscan/dirscan_tree" "$tree" 50 20 52 20
  touch "$tree.done"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
program="$bench_build/bench/export/export_bench"
"$program" "$tree" "$out/warm.csv" >/dev/null

best() { tr ' ' '\n' | sort -g | head -1; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
v_times="" gdu_times="" ncdu_times="" re_times=""
for _ in 1 2 3 4 5; do
  v_times+=" $(seconds_of "$program" "$tree" "$out/veltrum.csv")"
  gdu_times+=" $(seconds_of gdu -n -o "$out/gdu.json" "$tree")"
  ncdu_times+=" $(seconds_of ncdu -0 -o "$out/ncdu.json" "$tree")"
  re_times+=" $(seconds_of "$program" --reimport "$out/veltrum.csv")"
done
veltrum=$(echo $v_times | best)
gdu_s=$(echo $gdu_times | best)
ncdu_s=$(echo $ncdu_times | best)
reimport=$(echo $re_times | best)
echo "rounds: veltrum$v_times; gdu$gdu_times; ncdu$ncdu_times; reimport$re_times" >&2
echo "medians: veltrum $(echo $v_times | median) s, gdu $(echo $gdu_times | median) s, ncdu $(echo $ncdu_times | median) s; load $(cut -d' ' -f1-3 /proc/loadavg)" >&2

"$program" "$tree" "$out/veltrum.csv" >&2
read -r rows bytes < <("$program" --count "$out/veltrum.csv")
awk -v r="$rows" -v b="$bytes" -v v="$veltrum" -v g="$gdu_s" -v c="$ncdu_s" -v i="$reimport" 'BEGIN {
  printf "export: %d rows, veltrum %.3f s, gdu %.3f s, ncdu %.3f s, vs-gdu %.2f, vs-ncdu %.2f, reimport %.3f s, %.0f MB/s written\n",
    r, v, g, c, g / v, c / v, i, b / 1048576 / v
}'
