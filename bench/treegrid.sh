#!/usr/bin/env bash
# Tree-grid model: 1,000,000 nodes with 37-byte data added inside BeginUpdate/EndUpdate,
# sorted by an integer key (SortTree) and walked in pre-order (GetFirst/GetNext).
# Each shape runs in its own process so the resident-set growth is the tree's alone:
# "flat" (all nodes below the root, the file list) decides the summary; "folders" (a
# folder tree added in scan order) and the peer (the same records in a plain vector,
# sorted through an index array) are reported beside it on standard error, with the
# re-sort of a tree whose nodes no longer lie in sort order. Targets: add <= 0.3 s,
# sort <= 1.0 s, <= 140 bytes per node. Prints the figures last:
# treegrid: <nodes> nodes, add <s> s, sort <s> s, walk <s> s, <bytes> bytes/node
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets treegrid_bench
program="$bench_build/bench/treegrid/treegrid_bench"
nodes=${1:-1000000}

# The best of three runs per figure, so one stray delay does not decide.
best() {
  local shape=$1
  for _ in 1 2 3; do "$program" "$nodes" "$shape"; done |
    awk '{ if (NR == 1 || $3 < a) a = $3; if (NR == 1 || $4 < s) s = $4; if (NR == 1 || $5 < w) w = $5;
           if (NR == 1 || $6 < b) b = $6; if (NR == 1 || $8 < r) r = $8; n = $2 }
         END { printf "%d %.3f %.3f %.3f %.0f %.3f\n", n, a, s, w, b, r }'
}

read -r n a s w b r < <(best peer)
echo "peer (plain vector): $n records, add $a s, sort $s s, walk $w s, $b bytes/record" >&2
peer_sort=$s
read -r n a s w b r < <(best folders)
echo "treegrid folders: $n nodes, add $a s, sort $s s, walk $w s, $b bytes/node, re-sort $r s" >&2
read -r n a s w b r < <(best flat)
echo "treegrid flat: re-sort $r s; sort vs peer $(awk -v t="$s" -v p="$peer_sort" 'BEGIN { printf "%.2f", t / p }')x" >&2
echo "treegrid: $n nodes, add $a s, sort $s s, walk $w s, $b bytes/node"
