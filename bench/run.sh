#!/usr/bin/env bash
# Runs one benchmark: bench/run.sh NAME. Each benchmark is bench/NAME.sh; it builds
# what it needs (no tree's default build makes the benchmark programs; the target
# `benchmarks` makes them all), measures Veltrum against its peers in the same run and
# prints one summary line last.
# It measures nothing itself: it replaces itself with the named script (exec).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=${1:?usage: bench/run.sh NAME}
script="$here/$name.sh"
if [[ ! -x $script ]]; then
  echo "no benchmark named $name; known: $(cd "$here" && ls *.sh | grep -v '^run.sh$' | sed 's/\.sh$//' | tr '\n' ' ')" >&2
  exit 2
fi
shift
exec "$script" "$@"
