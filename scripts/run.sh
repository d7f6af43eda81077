#!/usr/bin/env bash
# Installs what Veltrum needs, builds it and starts it: scripts/run.sh [target]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target veltrum -j"$(nproc)"
exec build/mainwindow/veltrum "$@"
