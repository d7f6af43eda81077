#!/usr/bin/env bash
# Folder scan with totals against du, ncdu, gdu and the limit (minimal_walk: eight
# threads doing only openat, getdents64 and statx), warm cache, contenders in turn for
# VELTRUM_BENCH_ROUNDS rounds (7 by default); each round also runs Veltrum and
# `gdu -m 2` on two cores (taskset -c 0,1), and Veltrum and the limit cold, each after
# some seconds of idling (see common.sh). The limit also runs on those two cores with two
# threads: gdu2-limit, gdu's time there over the limit's, is as far ahead of `gdu -m 2` as
# any scanner can be on this machine.
#   bench/run.sh dirscan          the generated tree (1,040,000 files in 53,050 folders,
#                                 made once under bench/cache/)
#   bench/run.sh dirscan FOLDER   any folder; /usr gives the "dirscan-usr" line
# Prints the figures last (times are medians, ratios medians of per-round ratios,
# vs-limit Veltrum's time over the limit's, the others the peer's time over Veltrum's):
# dirscan: <entries> entries, veltrum <s> s, du <s> s, ncdu <s> s, gdu <s> s, limit <s> s,
#   vs-gdu <x>, vs-du <x>, vs-limit <x>, gdu2 <x>, gdu2-limit <x>, <bytes> bytes/entry,
#   cold vs-limit <x>,
#   load <median> (<min>-<max>)
# Stop moment: each contender's exit, which measure() (common.sh) sees by waiting for the
# process under /usr/bin/time: the shell sleeps until then, so timing costs the measured
# process nothing; the wall time includes the start of /usr/bin/time itself (about a
# millisecond), alike for every contender.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need dirscan du ncdu gdu taskset
bench_build_targets dirscan_bench dirscan_tree minimal_walk

label=dirscan
if [[ $# -gt 0 ]]; then
  tree=$(cd "$1" && pwd)
  [[ $tree == /usr ]] && label=dirscan-usr
else
  tree=$(bench_dirscan_tree)
fi

program="$bench_build/bench/dirscan/dirscan_bench"
limit="$bench_build/bench/dirscan/minimal_walk"
# Warm the cache with one untimed pass.
"$program" "$tree" >/dev/null
du -s "$tree" >/dev/null

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  measure veltrum "$program" "$tree"
  measure limit "$limit" "$tree" 8
  measure gdu gdu -n -p -s "$tree"
  measure du du -s "$tree"
  measure ncdu ncdu -o /dev/null -x "$tree"
  measure veltrum2 taskset -c 0,1 "$program" "$tree"
  measure gdu2 taskset -c 0,1 gdu -m 2 -n -p -s "$tree"
  measure limit2 taskset -c 0,1 "$limit" "$tree" 2
  measure_cold cold "$program" "$tree"
  measure_cold limit-cold "$limit" "$tree" 8
done
echo "$label rounds:" >&2
report_rounds veltrum limit gdu du ncdu veltrum2 gdu2 limit2 cold limit-cold

read -r entries scan_s peak total files folders < <("$program" "$tree")
read -r limit_entries _ < <("$limit" "$tree" 8)
echo "veltrum scan alone: $scan_s s; $entries entries (the limit walk saw $limit_entries besides the root);" \
  "totals: $files files, $folders folders, $total allocated bytes" >&2

awk -v label="$label" -v n="$entries" -v v="$(median_seconds veltrum)" -v d="$(median_seconds du)" \
  -v c="$(median_seconds ncdu)" -v g="$(median_seconds gdu)" -v l="$(median_seconds limit)" \
  -v rg="$(median_ratio gdu veltrum)" -v rd="$(median_ratio du veltrum)" -v rl="$(median_ratio veltrum limit)" \
  -v r2="$(median_ratio gdu2 veltrum2)" -v r2l="$(median_ratio gdu2 limit2)" -v p="$(peak_bytes veltrum)" -v rc="$(median_ratio cold limit-cold)" \
  -v load="$(load_summary)" 'BEGIN {
  printf "%s: %d entries, veltrum %.3f s, du %.3f s, ncdu %.3f s, gdu %.3f s, limit %.3f s, vs-gdu %.2f, vs-du %.2f, vs-limit %.2f, gdu2 %.2f, gdu2-limit %.2f, %d bytes/entry, cold vs-limit %.2f, load %s\n",
    label, n, v, d, c, g, l, rg, rd, rl, r2, r2l, p / n, rc, load
}'
