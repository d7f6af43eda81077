#!/usr/bin/env bash
# The treemap over a synthetic scan of 1,000,000 records (realistic fan-out): the layout
# walk alone, whole drawings at 1920x1080 (screen: fast drawing, labels, free space) and
# 7680x4320 (image file, every pixel), and the cushion shader's Mpx/s over one 8K cell.
# Peers in the same run, in turn with ours for five rounds: QImage::fill of the same
# image (the memory-bandwidth floor) and a naive shader with sqrt and a division per
# pixel. The 8K image's PNG encoding is reported once. Targets: layout + render at
# 1920x1080 <= 0.25 s (render-hd includes its layout); shading >= 25% of the fill rate;
# the file-type table build <= 0.3 s. Last line:
# treemap: <records> records, layout <s> s, render-hd <s> s, render-8k <s> s, shade <Mpx/s>, fill <Mpx/s>, types <s> s
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets treemap_bench
program="$bench_build/bench/treemap/treemap_bench"
records=${1:-1000000}
rounds=${2:-5}

load=$(cut -d' ' -f1 /proc/loadavg)
read -r n layout hd uhd shade fill naive ratio types < <(QT_QPA_PLATFORM=offscreen "$program" "$records" "$rounds")
echo "peers: fill $fill Mpx/s, naive sqrt shader $naive Mpx/s; shade/fill (median per round) $ratio;" \
     "render-hd (its layout included) $hd s against 0.25 s; load $load" >&2
echo "treemap: $n records, layout $layout s, render-hd $hd s, render-8k $uhd s, shade $shade Mpx/s, fill $fill Mpx/s, types $types s"
