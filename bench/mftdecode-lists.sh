#!/usr/bin/env bash
# A damaged table whose base records' list accounts come out of order in the second
# pass (mftdecode_bench's alternating-lists shape: a third of the records read as base
# records of their own with lists, each before an extension record that asks its base's
# list) against the sound table of the same size, decoded and placed in memory.
# Contenders in turn for VELTRUM_BENCH_ROUNDS rounds (7 by default), 300,000 records by
# default. Prints the figures last (times are medians of the warm decode, the ratio the
# median of per-round ratios):
# mftdecode-lists: <records> records, sound <s> s, alternating-lists <s> s,
#   vs-sound <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after the decode it times, in its own process; building the table in memory is not
# timed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/support/mftdecode-pair.sh"
mftdecode_pair mftdecode-lists "${1:-300000}" sound alternating-lists
