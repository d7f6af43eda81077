#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and runs every test through ctest:
# - the layering and rules checks (each proves itself first);
# - the suites that decode untrusted bytes, under ASan and UBSan (build-san);
# - every suite against the program users run (build: Release optimisation, warnings as errors),
#   and the layers held by what that tree holds (build.check: headers opened, include paths
#   and links generated, undefined symbols);
# - the suites whose threads share values, under ThreadSanitizer (build-tsan).
# scripts/trees.sh says how each tree is configured. Each phase is announced with the
# time since the start, and the run ends with how long each took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh
source scripts/phases.sh

phase "packages and the source checks"
scripts/install-deps.sh
bash scripts/check-layers.sh --self-test
bash scripts/check-layers.sh
bash scripts/check-rules.sh --self-test
bash scripts/check-rules.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Most tests wait more than they compute (child processes, X servers, a window at rest):
# ctest runs two per core and two more.
test_jobs=$((2 * jobs + 2))

phase "sanitizer tree: build"
configure_sanitizer_tree
# (the table decoder's libFuzzer target is labelled too; scripts/fuzz.sh runs it)
cmake --build build-san --target sanitized_tests fuzz_targets
phase "sanitizer tree: tests"
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L sanitize -LE fuzz --output-on-failure -j"$test_jobs")

phase "test tree: build"
configure_test_tree
cmake --build build
phase "test tree: tests"
(cd build && ctest --output-on-failure -j"$test_jobs")
phase_close

bash scripts/tsan.sh
