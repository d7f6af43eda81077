#!/usr/bin/env bash
# The window's start after a big delete was killed: the real program on an X server of
# its own (Xvfb with openbox) finds the record of a delete of ENTRIES entries (half of
# them folders, each holding a file, so the delete worked in as many folders as it could)
# killed with SIGKILL once four fifths of it were done, as a user's start after a crash
# finds it, and finishes what the delete left. The peer is the same start with nothing to
# finish, in the same round. In turn for VELTRUM_BENCH_ROUNDS rounds (7 by default); the
# folder deleted lies in a file system in memory (/dev/shm), the records in the home.
#   bench/run.sh interrupted [ENTRIES]     (100000 by default)
# Figures:
#   finished     from the launch until the killed delete's record is gone (the finishing
#                removes it when it is done), looked at every 250 ms.
#   unanswered   the longest a window manager's ping (_NET_WM_PING, window_ping, one 20 ms
#                after each answer, so that a stall that begins between two pings is seen)
#                waited for the window's answer, from the window's appearance until one
#                second after the finishing ended; for the peer, over its first three
#                seconds.
# Needs Xvfb and openbox (scripts/install-deps.sh). Last line:
# interrupted: <entries> entries, record <lines> lines, finished <s> s, unanswered <ms> ms
#   (longest <ms>), plain start <ms> ms (longest <ms>), load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need interrupted Xvfb openbox
bench_build_targets veltrum delete_bench window_ping
entries=${1:-100000}
tool="$bench_build/bench/delete/delete_bench"
ping_tool="$bench_build/bench/monitor/window_ping"
source "$(dirname "$0")/support/window-stage.sh"
window_stage interrupted

declare -A figures=()
home=""

# records_of HOME : the delete records in HOME's state folder.
records_of() { find "$1/.local/state/Veltrum3/work" -maxdepth 1 -name 'delete-*' 2>/dev/null; }

# killed_delete HOME : a delete of a fresh tree of $entries entries, run as HOME's user
# runs it, killed once four fifths of its folders are gone.
killed_delete() {
  local victim="$trees/victim" left folders=$((entries / 2))
  rm -rf "$victim"
  "$tool" tree "$victim" "$entries"
  session_for "$1"
  "${session[@]}" "$tool" delete "$victim" &
  deleting=$!
  for _ in $(seq 2400); do
    left=$(ls -U "$victim" 2>/dev/null | wc -l)
    ((left * 5 > folders)) || break
    kill -0 "$deleting" 2>/dev/null || break
    sleep 0.25
  done
  kill -9 "$deleting" 2>/dev/null || { echo "interrupted: the delete ended before it was killed" >&2; exit 1; }
  wait "$deleting" 2>/dev/null || true
  deleting=""
  [[ -n $(records_of "$1") ]] || { echo "interrupted: the killed delete left no record" >&2; exit 1; }
  figures[lines]+=" $(cat $(records_of "$1") | wc -l)"
}

# start_window HOME : the window started as a desktop session starts it, pinged throughout,
# on an empty folder, so that its own scan takes no time.
start_window() {
  mkdir -p "$1/empty"
  session_for "$1"
  "${session[@]}" "$out/bin/veltrum" --debug "$1/empty" >"$1/output.txt" 2>&1 &
  running=$!
  DISPLAY=$display "$ping_tool" "$display" " - Veltrum" 20 >"$1/ping.txt" &
  pinging=$!
}

# stop_window HOME NAME : the longest unanswered ping recorded under NAME; the window ends.
stop_window() {
  local longest
  kill "$pinging"
  wait "$pinging" || { echo "interrupted: no window to ping (see $1)" >&2; exit 1; }
  pinging=""
  read -r _ longest <"$1/ping.txt"
  figures[$2]+=" $longest"
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=""
}

# after_kill_round : the start that finishes a killed delete.
after_kill_round() {
  local start end
  home=$(fresh_home)
  killed_delete "$home"
  start=$(date +%s.%N)
  start_window "$home"
  for _ in $(seq 2400); do
    [[ -z $(records_of "$home") ]] && break
    kill -0 "$running" 2>/dev/null || { echo "interrupted: the window ended (see $home)" >&2; exit 1; }
    sleep 0.25
  done
  end=$(date +%s.%N)
  [[ -z $(records_of "$home") ]] || { echo "interrupted: the record was not finished (see $home)" >&2; exit 1; }
  figures[finished]+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
  sleep 1
  stop_window "$home" unanswered
}

# plain_round : the same start with nothing to finish.
plain_round() {
  home=$(fresh_home)
  start_window "$home"
  sleep 3
  stop_window "$home" plain
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  after_kill_round
  plain_round
  echo "  round $((round + 1)): record$(echo ${figures[lines]} | awk '{ print " " $NF }') lines," \
    "finished$(echo ${figures[finished]} | awk '{ print " " $NF }') s," \
    "unanswered$(echo ${figures[unanswered]} | awk '{ print " " $NF }') ms," \
    "plain$(echo ${figures[plain]} | awk '{ print " " $NF }') ms" >&2
done
echo "  load average per round:$bench_loads" >&2
longest() { printf '%s\n' "$@" | sort -g | tail -1; }
awk -v n="$entries" -v lines="$(median_of ${figures[lines]})" -v f="$(median_of ${figures[finished]})" \
  -v u="$(median_of ${figures[unanswered]})" -v ul="$(longest ${figures[unanswered]})" \
  -v p="$(median_of ${figures[plain]})" -v pl="$(longest ${figures[plain]})" -v load="$(load_summary)" 'BEGIN {
  printf "interrupted: %d entries, record %d lines, finished %.3f s, unanswered %.0f ms (longest %.0f), plain start %.0f ms (longest %.0f), load %s\n",
    n, lines, f, u, ul, p, pl, load
}'
