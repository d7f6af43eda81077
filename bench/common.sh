# Shared by the benchmark scripts: the release build, the cache folder and the
# measuring of contenders in turn. Sourced, not run.
#
# On a shared machine one run per program is noise: the load changes from second to
# second. So every script runs its contenders in turn (ours, peer, ours, peer ...) for
# several rounds and reports medians and the median of the per-round ratios, with the
# load average the rounds ran under.
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(dirname "$bench_root")
bench_build=${VELTRUM_BENCH_BUILD:-$repo_root/build-bench}
bench_cache=${VELTRUM_BENCH_CACHE:-$repo_root/bench/cache}
bench_rounds=${VELTRUM_BENCH_ROUNDS:-7}
((bench_rounds >= 5)) || { echo "VELTRUM_BENCH_ROUNDS must be at least 5" >&2; exit 2; }

# bench_need NAME TOOL... : every tool the benchmark NAME runs is installed, or it says
# which is not and stops.
bench_need() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  done
}

# bench_build_targets TARGET... : a Release build of the named targets. With
# VELTRUM_BENCH_PREBUILT=1 the programs already in $bench_build are used as they are
# (to measure an older build with the current scripts).
bench_build_targets() {
  [[ ${VELTRUM_BENCH_PREBUILT:-0} == 1 ]] && return 0
  "$repo_root/scripts/install-deps.sh"
  "$repo_root/scripts/build.sh" "$bench_build" -DCMAKE_BUILD_TYPE=Release -DVELTRUM_TESTS=OFF
  cmake --build "$bench_build" --target "$@" -j"$(nproc)" >/dev/null
}

# bench_dirscan_tree : the path of the generated tree the folder benchmarks share
# (1,040,000 files in 53,050 folders), made once under the cache folder. Needs the
# dirscan_tree target built.
bench_dirscan_tree() {
  local tree="$bench_cache/dirscan-tree"
  if [[ ! -f "$tree.done" ]]; then
    echo "making the tree in $tree (once)..." >&2
    rm -rf "$tree"
    mkdir -p "$tree"
    "$bench_build/bench/dirscan/dirscan_tree" "$tree" 50 20 52 20 >&2
    touch "$tree.done"
  fi
  echo "$tree"
}

# bench_start_display OUT : a display of its own for a window to run on: Xvfb (which picks
# a free number and writes it to fd 3) with openbox, their logs in OUT. Sets bench_display;
# bench_stop_display ends both.
bench_x_pids=""
bench_start_display() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  bench_x_pids=$!
  for _ in $(seq 200); do [[ -s $1/display ]] && break; sleep 0.05; done
  [[ -s $1/display ]] || return 1
  bench_display=":$(head -1 "$1/display")"
  DISPLAY=$bench_display openbox >"$1/openbox.log" 2>&1 &
  bench_x_pids="$! $bench_x_pids"
  sleep 1
}
bench_stop_display() {
  local pid
  for pid in $bench_x_pids; do kill "$pid" 2>/dev/null || true; done
  bench_x_pids=""
}

# Wall seconds and peak resident bytes of every run, per contender: space-separated
# lists in round order, so that round i of two contenders can be paired.
declare -A bench_seconds=() bench_peak=()
bench_loads=""

# measure NAME COMMAND... : runs COMMAND once (output discarded) and records its wall
# time and peak RSS under NAME. A failing run stops the benchmark. The stop moment is
# COMMAND's exit, which /usr/bin/time waits for while the shell sleeps: nothing of the
# script runs beside the measured process.
measure() {
  local name=$1 start end usage_file
  shift
  usage_file=$(mktemp)
  start=$(date +%s.%N)
  if ! /usr/bin/time -f '%M %R %F %U %S' -o "$usage_file" "$@" >/dev/null 2>&1; then
    echo "benchmark: '$*' failed" >&2
    rm -f "$usage_file"
    exit 1
  fi
  end=$(date +%s.%N)
  bench_seconds[$name]+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
  bench_peak[$name]+=" $(($(tail -1 "$usage_file" | cut -d' ' -f1) * 1024))"
  [[ -n ${VELTRUM_PHASES:-} ]] && report_phases "$name" "$start" "$end" "$VELTRUM_PHASES" "$usage_file"
  rm -f "$usage_file"
}

# measure_phases NAME COMMAND... : measure() of a program that marks its phases
# (VELTRUM_PHASES, platform/PhaseLog.h), and one line on standard error per run: each
# phase's seconds, minor faults and system CPU seconds, from the launch to the first
# mark, and from the last mark to the exit ("exit", its faults and system
# time the whole process's, from /usr/bin/time, less the marked phases'). The marks are
# a clock read and a getrusage each; no mark, no cost.
measure_phases() {
  local VELTRUM_PHASES
  VELTRUM_PHASES=$(mktemp)
  export VELTRUM_PHASES
  measure "$@"
  rm -f "$VELTRUM_PHASES"
}

# report_phases NAME START END PHASE-FILE USAGE-FILE [LAST] : the line measure_phases
# prints; USAGE-FILE's last line as /usr/bin/time -f '%M %R %F %U %S' writes it; LAST
# names the span from the last mark to END ("exit" by default).
report_phases() {
  awk -v name="$1" -v start="$2" -v end="$3" -v usage="$(tail -1 "$5")" -v last="${6:-exit}" '
    { at[NR] = $4; phase[NR] = $2; minflt[NR] = $6; sys[NR] = $12; faults += $6; busy += $12 }
    END {
      split(usage, u, " ")
      line = sprintf("  %s phases:", name)
      previous = start
      for (i = 1; i <= NR; ++i) {
        line = line sprintf(" %s %.3f s (%d faults, sys %.2f),", phase[i], at[i] - previous, minflt[i], sys[i])
        previous = at[i]
      }
      printf "%s %s %.3f s (%d faults, sys %.2f)\n", line, last, end - previous, u[2] - faults, u[5] - busy
    }' "$4" >&2
}

# Idle seconds before a cold run: on virtual machines that hand freed memory back to
# the host a second or two after a process frees it, the first touch of fresh memory
# then faults in the host too, which is what a scan after an idle moment pays.
bench_idle_seconds=${VELTRUM_BENCH_IDLE:-3.5}

# measure_cold NAME COMMAND... : measure after bench_idle_seconds of doing nothing.
measure_cold() {
  sleep "$bench_idle_seconds"
  measure "$@"
}

# measure_cold_phases NAME COMMAND... : measure_phases after the same idling.
measure_cold_phases() {
  sleep "$bench_idle_seconds"
  measure_phases "$@"
}

# note_load : samples the one-minute load average; call once a round.
note_load() { bench_loads+=" $(cut -d' ' -f1 /proc/loadavg)"; }

# median_of NUMBER... : the median (mean of the middle two for an even count).
median_of() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    if (NR % 2) printf "%.4f\n", v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# median_seconds NAME : the median wall time of NAME's runs.
median_seconds() { median_of ${bench_seconds[$1]}; }

# peak_bytes NAME : the largest peak RSS of NAME's runs.
peak_bytes() { printf '%s\n' ${bench_peak[$1]} | sort -g | tail -1; }

# median_ratio A B : the median over rounds of A's time divided by B's in the same round.
median_ratio() { median_of $(paired_ratios "${bench_seconds[$1]}" "${bench_seconds[$2]}"); }

# paired_ratios "A1 A2 ..." "B1 B2 ..." : A1/B1 A2/B2 ...
paired_ratios() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; ++i) printf "%.4f ", (y[i] > 0 ? x[i] / y[i] : 0) }'
}

# load_summary : "<median> (<min>-<max>)" of the loads sampled in the rounds.
load_summary() {
  local sorted
  sorted=$(printf '%s\n' $bench_loads | sort -g)
  echo "$(median_of $bench_loads) ($(head -1 <<<"$sorted")-$(tail -1 <<<"$sorted"))"
}

# report_rounds NAME... : every contender's runs on standard error, for the record.
report_rounds() {
  local name
  for name in "$@"; do
    echo "  $name: seconds${bench_seconds[$name]}; median $(median_seconds "$name") s, peak RSS $(($(peak_bytes "$name") >> 20)) MB" >&2
  done
  echo "  load average per round:$bench_loads" >&2
}
