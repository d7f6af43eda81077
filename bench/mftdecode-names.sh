#!/usr/bin/env bash
# Names of one file against as many files of one name, the same rows (mftdecode_bench's
# names shapes: a file's base record and one extension record per further name, against
# a file per record with one name and the same data), decoded and placed in memory. A
# name costs about what a file does. Contenders in turn for VELTRUM_BENCH_ROUNDS rounds
# (7 by default), 400,000 records by default. Prints the figures last (times are medians
# of the warm decode, the ratio the median of per-round ratios):
# mftdecode-names: <records> records, files-of-one-name <s> s, names-of-one-file <s> s,
#   vs-files-of-one-name <x>, load <median> (<min>-<max>)
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after the decode it times, in its own process; building the table in memory is not
# timed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/support/mftdecode-pair.sh"
mftdecode_pair mftdecode-names "${1:-400000}" files-of-one-name names-of-one-file
