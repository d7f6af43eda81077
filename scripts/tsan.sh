#!/usr/bin/env bash
# Builds the suites whose code runs on several threads under ThreadSanitizer and runs
# them (scripts/tsan-suites.sh names them). A data race, or any failing test, fails the run.
#   scripts/tsan.sh [build-dir]      (default build-tsan; JOBS=n limits the build)
# The tree is configured here (scripts/trees.sh), so it may be missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh
source scripts/tsan-suites.sh
source scripts/phases.sh

build=${1:-build-tsan}
phase "ThreadSanitizer tree: build"
tsan_build "$build" ${JOBS:+-j"$JOBS"}
phase "ThreadSanitizer suites"
tsan_run "$build"
