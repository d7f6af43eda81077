#!/usr/bin/env bash
# A table holding one file spread over all its records (mftdecode_bench's spread shapes:
# half of its names, one per extension record, and its one-cluster data segments, one per
# extension record), with the names first against the same records with the segments
# first, decoded and placed in memory. The order must not matter: once every segment
# record gave the file's sizes to every name read before it, which made the names-first
# order cost the product of the two. Contenders in turn for VELTRUM_BENCH_ROUNDS rounds
# (7 by default), 1,000,000 records by default. Prints the figures last (times are
# medians of the warm decode, the ratio the median of per-round ratios):
# mftdecode-spread: <records> records, spread-segments-first <s> s,
#   spread-names-first <s> s, vs-spread-segments-first <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after the decode it times, in its own process; building the table in memory is not
# timed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/support/mftdecode-pair.sh"
mftdecode_pair mftdecode-spread "${1:-1000000}" spread-segments-first spread-names-first
