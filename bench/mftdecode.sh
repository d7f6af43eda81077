#!/usr/bin/env bash
# Decoding and placing a synthetic master file table (500,000 records of 1 KiB) against
# a plain copy of the same bytes. Prints the figures last:
# mftdecode: <records> records, decode <s> s cold, <s> s warm, <r/s> records/s cold,
# <r/s> records/s warm, copy <s> s, vs-copy <x>
# Stop moment: the program reads the monotonic clock (std::chrono::steady_clock) before
# and after each step it times, in its own process; a read costs some tens of
# nanoseconds, and the script only waits, asleep, for the program's figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build_targets mftdecode_bench
"$bench_build/bench/mftdecode/mftdecode_bench" "${1:-500000}"
