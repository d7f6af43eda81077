#!/usr/bin/env bash
# Loading a synthetic scan of 1,000,000 records (about 5% folders, 30% of them with more
# than three files) into the folder tree: the load, the first sort by size, a rescan's
# reselection and the memory per record of the loaded tree; the peer builds a plain
# std::vector tree of the same records in the same run. Targets: tree + sort <= 0.6 s,
# <= 150 bytes/record. Last line:
# load: <records> records, tree <s> s, sort <s> s, reselect <s> s, peer <s> s, <bytes> bytes/record
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets load_bench
program="$bench_build/bench/load/load_bench"
records=${1:-1000000}
load=$(cut -d' ' -f1 /proc/loadavg)
read -r n tree sort reselect peer bytes < <(QT_QPA_PLATFORM=offscreen "$program" "$records")
echo "load average $load" >&2
echo "load: $n records, tree $tree s, sort $sort s, reselect $reselect s, peer $peer s, $bytes bytes/record"
