# Shared by the benchmark scripts: the release build and the cache folder.
# Sourced, not run.
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(dirname "$bench_root")
bench_build=${VELTRUM_BENCH_BUILD:-$repo_root/build-bench}
bench_cache=${VELTRUM_BENCH_CACHE:-$repo_root/bench/cache}

# bench_build_targets TARGET... : a Release build of the named targets.
bench_build_targets() {
  "$repo_root/scripts/install-deps.sh"
  "$repo_root/scripts/build.sh" "$bench_build" -DCMAKE_BUILD_TYPE=Release -DVELTRUM_TESTS=OFF
  cmake --build "$bench_build" --target "$@" -j"$(nproc)" >/dev/null
}

# seconds_of COMMAND... : wall seconds of one run, printed with three decimals.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
