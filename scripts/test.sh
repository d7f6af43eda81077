#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and runs every test through ctest:
# - the layering and rules checks (each proves itself first);
# - the suites that decode untrusted bytes, under ASan and UBSan (build-san);
# - every suite against the program users run (build: Release optimisation, warnings as errors);
# - the suites whose threads share values, under ThreadSanitizer (build-tsan).
# scripts/trees.sh says how each tree is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/trees.sh

scripts/install-deps.sh
bash scripts/check-layers.sh --self-test
bash scripts/check-layers.sh
bash scripts/check-rules.sh --self-test
bash scripts/check-rules.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

configure_sanitizer_tree
# (the table decoder's libFuzzer target is labelled too; scripts/fuzz.sh runs it)
cmake --build build-san --target sanitized_tests fuzz_targets
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L sanitize -LE fuzz --output-on-failure -j"$jobs")

configure_test_tree
cmake --build build
(cd build && ctest --output-on-failure -j"$jobs")

bash scripts/tsan.sh
