#!/usr/bin/env bash
# The search filters over a synthetic scan of 200,000 files in 2,000 folders: records per
# second for each filter, in name and path mode, against a walk over the same records
# that only reads their sizes (the floor). Prints the figures last:
# filters: <records> records, walk <M/s> M/s, <filter> <M/s> M/s, ...
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each pass it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build_targets filters_bench
"$bench_build/bench/filters/filters_bench" "${1:-$bench_rounds}"
