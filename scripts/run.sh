#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and starts it: scripts/run.sh [target]
# The program a user runs is a Release build of its own (build-release); the tests keep
# theirs in build (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DVELTRUM_TESTS=OFF
cmake --build build-release --target veltrum -j"$(nproc)"
exec build-release/mainwindow/veltrum "$@"
