#!/usr/bin/env bash
# The window a user runs, from launch to its finished treemap on screen, against QDirStat
# (Debian's qdirstat, launch to its finished tree) and Veltrum's own unattended export of
# the same target (--export=/dev/null), in turn for VELTRUM_BENCH_ROUNDS rounds (7 by
# default), warm cache, on an X server of its own (Xvfb with openbox).
#   bench/run.sh window          the generated tree (1,040,000 files in 53,050 folders,
#                                made once under bench/cache/)
#   bench/run.sh window FOLDER   any folder (/usr)
# Every launch is a first start in a home of its own. Peak memory is the process's
# high-water mark (VmHWM) when it has finished. Needs qdirstat, Xvfb and openbox
# (scripts/install-deps.sh). Times are medians, ratios medians of the per-round ratios.
#
# Each Veltrum run, the window's and the unattended, prints its phases on standard error
# (VELTRUM_PHASES; common.sh, report_phases): the window's up to its show and then to
# the last picture, the unattended run's up to its closed outputs and its exit.
#
# Stop moments. Each run starts at the launch; where it ends:
#   Veltrum     the moment its debug log stamps (with milliseconds) "Treemap shown": the
#               last such stamp before the window settles, so a redraw after a late
#               resize counts.
#   QDirStat    the moment its own log stamps "Reading finished" for its process id.
#   unattended  the process's exit, which the shell's wait sees (common.sh, measure).
# The two windows' moments are read from the stamps the programs write themselves, so
# how soon the script notices them does not change the figures: the script looks at the
# logs once every 250 ms (a subshell, one awk and a sleep each time: 12 short processes
# a second, where a 20 ms loop of grep | tail | cut started 150 and slowed both
# windows), and once a second while it waits for Veltrum's window to settle. The
# unattended run is waited for without any polling.
# Last line:
# window: <entries> entries, veltrum <s> s, qdirstat <s> s, unattended <s> s,
#   vs-qdirstat <x>, vs-unattended <x>, peak MiB <M> (qdirstat <Q>), load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need window qdirstat Xvfb openbox
bench_build_targets veltrum dirscan_tree

if [[ $# -gt 0 ]]; then
  tree=$(cd "$1" && pwd)
else
  tree=$(bench_dirscan_tree)
fi

out=$(mktemp -d)
running=""
cleanup() {
  [[ -n $running ]] && kill "$running" 2>/dev/null || true
  bench_stop_display
  rm -rf "$out"
}
trap cleanup EXIT

bench_start_display "$out" || { echo "window: Xvfb did not start" >&2; exit 1; }
display=$bench_display
source "$(dirname "$0")/support/window-session.sh"

# The program in a folder of its own (its settings file would sit beside it).
mkdir -p "$out/bin"
cp "$bench_build/mainwindow/veltrum" "$out/bin/veltrum"
[[ -f $bench_build/mainwindow/upcase.dat ]] && cp "$bench_build/mainwindow/upcase.dat" "$out/bin/"

# record NAME SECONDS PEAK_KB : one run of a contender, as measure() records them.
record() {
  bench_seconds[$1]+=" $2"
  bench_peak[$1]+=" $(($3 * 1024))"
}

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# usage_line PID : the process's "peak minflt majflt user sys" so far, in the format of
# /usr/bin/time -f '%M %R %F %U %S' (report_phases in common.sh reads it).
usage_line() {
  local ticks
  ticks=$(getconf CLK_TCK)
  echo "$(peak_kb "$1") $(sed 's/^.*) //' "/proc/$1/stat" | awk -v t="$ticks" '{ printf "%d %d %.2f %.2f", $8, $10, $12 / t, $13 / t }')"
}

finish() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  running=""
}

# QDirStat's log is shared by every run of the user (and rotated): its lines carry the
# process id, and start with the stamp.
user=$(id -un)
qdirstat_finished() {
  local pid=$1
  # The process id and the message in one line: "[PID] ... Reading finished".
  local logs=(/tmp/qdirstat-"$user"/qdirstat*.*)
  [[ -e ${logs[0]} ]] || return 0
  awk -v tag="[$pid] " 'index($0, tag) && /Reading finished/ { stamp = substr($0, 1, 23) }
    END { if (stamp != "") print stamp }' "${logs[@]}" 2>/dev/null
}

run_window() {
  local home start pid stamp settled peak
  home=$(fresh_home)
  rm -f "$out/bin/Veltrum3.ini"
  start=$(date +%s%3N)
  session_for "$home"
  "${session[@]}" "$out/bin/veltrum" --debug "$tree" >"$home/output.txt" 2>&1 &
  pid=$!
  running=$pid
  if ! stamp=$(wait_for_line "$pid" last_treemap_shown "$home"); then
    echo "window: Veltrum showed no treemap (see $home)" >&2
    exit 1
  fi
  # A resize after the picture draws it again: the run ends with the last picture once
  # a second has passed without a new one.
  for _ in $(seq 100); do
    sleep 1
    settled=$(last_treemap_shown "$home")
    [[ $settled == "$stamp" ]] && break
    stamp=$settled
  done
  peak=$(peak_kb "$pid")
  usage_line "$pid" >"$home/usage"
  finish "$pid"
  record veltrum "$(awk -v a="$start" -v b="$(epoch_ms "$stamp")" 'BEGIN { printf "%.4f", (b - a) / 1000 }')" "$peak"
  # Where the run's time went: its marks up to the window's show, then to the last
  # picture (faults and CPU to the moment it settled, a second or more later).
  report_phases veltrum "$(awk -v a="$start" 'BEGIN { printf "%.3f", a / 1000 }')" \
    "$(awk -v b="$(epoch_ms "$stamp")" 'BEGIN { printf "%.3f", b / 1000 }')" "$home/phases" "$home/usage" \
    "treemap-shown"
}

run_qdirstat() {
  local home start pid stamp peak
  home=$(fresh_home)
  start=$(date +%s%3N)
  session_for "$home"
  "${session[@]}" qdirstat "$tree" >"$home/output.txt" 2>&1 &
  pid=$!
  running=$pid
  if ! stamp=$(wait_for_line "$pid" qdirstat_finished "$pid"); then
    echo "window: QDirStat never finished reading (see $home)" >&2
    exit 1
  fi
  peak=$(peak_kb "$pid")
  finish "$pid"
  record qdirstat "$(awk -v a="$start" -v b="$(epoch_ms "$stamp")" 'BEGIN { printf "%.4f", (b - a) / 1000 }')" "$peak"
}

unattended_home=$(fresh_home)
session_for "$unattended_home"
unattended=("${session[@]}" "$out/bin/veltrum")
# Warm the cache and count the entries (the root included) once, untimed.
"${unattended[@]}" --export=/dev/null "$tree"
entries=$(find "$tree" -xdev | wc -l)

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  run_window
  run_qdirstat
  : >"$unattended_home/phases"
  VELTRUM_PHASES=$unattended_home/phases measure unattended "${unattended[@]}" --export=/dev/null "$tree"
  echo "  round $((round + 1)): veltrum$(echo ${bench_seconds[veltrum]} | awk '{ print " " $NF }') s," \
    "qdirstat$(echo ${bench_seconds[qdirstat]} | awk '{ print " " $NF }') s," \
    "unattended$(echo ${bench_seconds[unattended]} | awk '{ print " " $NF }') s" >&2
done
echo "window rounds ($tree):" >&2
report_rounds veltrum qdirstat unattended

awk -v n="$entries" -v v="$(median_seconds veltrum)" -v q="$(median_seconds qdirstat)" \
  -v u="$(median_seconds unattended)" -v rq="$(median_ratio veltrum qdirstat)" \
  -v ru="$(median_ratio veltrum unattended)" -v pv="$(($(peak_bytes veltrum) >> 20))" \
  -v pq="$(($(peak_bytes qdirstat) >> 20))" -v load="$(load_summary)" 'BEGIN {
  printf "window: %d entries, veltrum %.3f s, qdirstat %.3f s, unattended %.3f s, vs-qdirstat %.2f, vs-unattended %.2f, peak MiB %d (qdirstat %d), load %s\n",
    n, v, q, u, rq, ru, pv, pq, load
}'
