#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and runs every test through ctest.
# The suites that decode untrusted bytes run a second time under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Includes point down the layers only (docs/ARCHITECTURE.md); the check proves itself first.
bash scripts/check-layers.sh --self-test
bash scripts/check-layers.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRUM_SANITIZE=ON -DVELTRUM_WERROR=ON
cmake --build build-asan --target sanitized_tests -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L sanitize --output-on-failure -j"$jobs")

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRUM_WERROR=ON
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs"
