#!/usr/bin/env bash
# Tree-grid input: GetNodeAt for 100,000 random positions with the position cache,
# FullExpand and FullCollapse of the 1,000,000-node folder tree of the treepaint
# benchmark, on the offscreen platform; the peer is a QTreeView over the same rows
# (indexAt, expandAll, collapseAll), measured in the same process in alternating
# rounds. Targets: GetNodeAt <= 2 us, FullExpand <= 0.5 s and faster than expandAll.
# Prints last:
# treeinput: <nodes> nodes, getnodeat <us> us, fullexpand <s> s, fullcollapse <s> s, qtreeview getnodeat <us> us, expandall <s> s
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets treeinput_bench
program="$bench_build/bench/treeinput/treeinput_bench"
rounds=${1:-5}

read -r n lookup expand collapse peer_lookup peer_expand peer_collapse ratio < <(QT_QPA_PLATFORM=offscreen "$program" "$rounds")
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), rounds: $rounds (medians); qtreeview collapseall $peer_collapse s, expand ratio (expandall / fullexpand, median per round) $ratio" >&2
echo "treeinput: $n nodes, getnodeat $lookup us, fullexpand $expand s, fullcollapse $collapse s, qtreeview getnodeat $peer_lookup us, expandall $peer_expand s"
