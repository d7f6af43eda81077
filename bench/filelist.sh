#!/usr/bin/env bash
# Building the file list over 1,000,000 synthetic records: the 1,000 largest files, all
# files, and all files below folders matching a path filter, against std::partial_sort
# and std::sort of (size, index) keys of the same records, in turn for several rounds.
# Targets: top1000 <= 2x peer, all <= 1.5x peer. Last line:
# filelist: <records> records, top1000 <s> s, all <s> s, path-filter <s> s, peer-top1000 <s> s, peer-all <s> s
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets filelist_bench
program="$bench_build/bench/filelist/filelist_bench"
records=${1:-1000000}
load=$(cut -d' ' -f1 /proc/loadavg)
read -r n top all path peertop peerall < <("$program" "$records" "$bench_rounds")
echo "load average $load" >&2
echo "filelist: $n records, top1000 $top s, all $all s, path-filter $path s, peer-top1000 $peertop s, peer-all $peerall s"
