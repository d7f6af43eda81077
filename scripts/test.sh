#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and runs every test through ctest:
# - the layering and rules checks (each proves itself first), once, before any build:
#   they read the sources alone;
# - the suites that decode untrusted bytes, under ASan and UBSan (build-san), where the
#   libraries they do not link are held to their merged batches;
# - every suite against the program users run (build: Release optimisation, warnings as
#   errors), the benchmarks compiled, and the layers held by what that tree holds
#   (build.check: headers opened, include paths and links generated, undefined symbols);
# - the suites whose threads share values, under ThreadSanitizer (build-tsan).
# scripts/trees.sh says how each tree is configured. Each phase is announced with the
# time since the start, and the run ends with how long each took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh
source scripts/tsan-suites.sh
source scripts/phases.sh

phase "packages and the source checks"
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Most tests wait more than they compute (child processes, X servers, a window at rest):
# ctest runs two per core and two more.
test_jobs=$((2 * jobs + 2))
# The test tree, configured and not yet built, runs the checks labelled "source"; its run
# after the build leaves them out.
configure_test_tree
(cd build && ctest -L source --output-on-failure -j"$jobs")

phase "sanitizer tree: build"
configure_sanitizer_tree
# (the table decoder's libFuzzer target is labelled too; scripts/fuzz.sh runs it); the
# libraries these do not link have their merged batches checked (batch_check).
cmake --build build-san --target sanitized_tests fuzz_targets batch_check

# Each tree's suites run alone after its build: the sanitized suites compute as much as
# they wait, so a build beside them would only slow both on a machine of two cores.
phase "sanitizer suites"
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L sanitize -LE fuzz --output-on-failure -j"$test_jobs")

phase "test tree: build"
# The benchmarks are no part of the default build: their target holds that they compile.
cmake --build build --target all benchmarks
phase "test tree: suites"
(cd build && ctest -LE source --output-on-failure -j"$test_jobs")

phase "ThreadSanitizer tree: build"
tsan_build build-tsan
phase "ThreadSanitizer suites"
tsan_run build-tsan
