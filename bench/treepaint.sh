#!/usr/bin/env bash
# Tree-grid painting: a 1,000,000-node folder-shaped tree with three columns and
# icons, one full 1920x1080 viewport and page-by-page scrolling over 200 pages, on
# the offscreen platform; the peer is a QTreeView over a QAbstractItemModel with the
# same rows, measured in the same process in alternating rounds. Targets: one
# viewport <= 8 ms, vs-qtreeview (peer scroll time / ours) >= 1.5. Prints last:
# treepaint: <nodes> nodes, paint <ms> ms, scroll <ms> ms/page, qtreeview paint <ms> ms, scroll <ms> ms/page, vs-qtreeview <ratio>
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets treepaint_bench
program="$bench_build/bench/treepaint/treepaint_bench"
rounds=${1:-5}

read -r n paint scroll peer_paint peer_scroll ratio < <(QT_QPA_PLATFORM=offscreen "$program" "$rounds")
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), rounds: $rounds (medians; ratio is the median per-round ratio)" >&2
echo "treepaint: $n nodes, paint $paint ms, scroll $scroll ms/page, qtreeview paint $peer_paint ms, scroll $peer_scroll ms/page, vs-qtreeview $ratio"
