#!/usr/bin/env bash
# Tree-grid model: 1,000,000 nodes with 37-byte data added inside BeginUpdate/EndUpdate,
# sorted by an integer key (SortTree), walked in pre-order (GetFirst/GetNext) and
# sorted the other way (the re-sort, after the nodes were relinked). Each shape runs in
# its own process so the resident-set growth is the tree's alone: "flat" (all nodes
# below the root, the file list) decides the summary; "folders" (a folder tree added in
# scan order) is reported beside it on standard error. The peer is the same records in
# a plain vector, sorted through an index array and walked in that order. The three
# run in turn for VELTRUM_BENCH_ROUNDS rounds (7 by default). Targets: add <= 0.3 s,
# sort and re-sort <= 1.3x the vector's sort, walk <= 5x the vector's walk, <= 140
# bytes per node. Prints the figures last (times are medians, ratios medians of
# per-round ratios):
# treegrid: <nodes> nodes, add <s> s, sort <s> s, walk <s> s, <bytes> bytes/node, re-sort <s> s,
#   sort-vs-vector <x>, resort-vs-vector <x>, walk-vs-vector <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets treegrid_bench
program="$bench_build/bench/treegrid/treegrid_bench"
nodes=${1:-1000000}

# Figures per shape and field, space-separated in round order.
declare -A figures=()
run_shape() {
  local shape=$1 name n add sort walk bytes checksum resort
  read -r name n add sort walk bytes checksum resort < <("$program" "$nodes" "$shape" 2>/dev/null)
  figures[$shape.add]+=" $add"
  figures[$shape.sort]+=" $sort"
  figures[$shape.walk]+=" $walk"
  figures[$shape.bytes]+=" $bytes"
  figures[$shape.resort]+=" $resort"
}
for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  run_shape peer
  run_shape flat
  run_shape folders
done
med() { median_of ${figures[$1]}; }
ratio() { median_of $(paired_ratios "${figures[$1]}" "${figures[$2]}"); }
for shape in peer folders flat; do
  echo "  $shape: add${figures[$shape.add]}; sort${figures[$shape.sort]}; walk${figures[$shape.walk]};" \
    "re-sort${figures[$shape.resort]}" >&2
done
echo "  load average per round:$bench_loads" >&2
echo "peer (plain vector): add $(med peer.add) s, sort $(med peer.sort) s, walk $(med peer.walk) s, $(med peer.bytes) bytes/record" >&2
echo "treegrid folders: add $(med folders.add) s, sort $(med folders.sort) s, walk $(med folders.walk) s," \
  "re-sort $(med folders.resort) s, $(med folders.bytes) bytes/node, sort-vs-vector $(ratio folders.sort peer.sort)," \
  "resort-vs-vector $(ratio folders.resort peer.sort), walk-vs-vector $(ratio folders.walk peer.walk)" >&2
awk -v n="$nodes" -v a="$(med flat.add)" -v s="$(med flat.sort)" -v w="$(med flat.walk)" -v b="$(med flat.bytes)" \
  -v r="$(med flat.resort)" -v rs="$(ratio flat.sort peer.sort)" -v rr="$(ratio flat.resort peer.sort)" \
  -v rw="$(ratio flat.walk peer.walk)" -v load="$(load_summary)" 'BEGIN {
  printf "treegrid: %d nodes, add %.3f s, sort %.3f s, walk %.3f s, %.0f bytes/node, re-sort %.3f s, sort-vs-vector %.2f, resort-vs-vector %.2f, walk-vs-vector %.2f, load %s\n",
    n, a, s, w, b, r, rs, rr, rw, load
}'
