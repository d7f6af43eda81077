#!/usr/bin/env bash
# The window deleting a folder of ENTRIES entries for good (FOLDERS folders of files, 100
# entries to a folder with the folder: 1,000 folders of 99 files by default), as a user
# deletes it: the real program on an X server of its own (Xvfb with openbox), shown on the
# folder's parent, the folder selected (Down), Shift+Delete and Yes ("y"), while a window
# manager's ping asks the window every 0.1 s whether it answers. The peer is rm -rf of
# the same tree, in the same round. In turn for VELTRUM_BENCH_ROUNDS rounds (7 by
# default); the folder lies in a file system in memory (/dev/shm), so that the figures
# are the delete's work rather than the disk's.
#   bench/run.sh deletewindow [ENTRIES]     (100000 by default)
# Figures:
#   deleted      from the Yes until the folder is gone, looked at every 250 ms.
#   unanswered   the longest a window manager's ping (_NET_WM_PING, window_ping, one
#                100 ms after each answer, so that a stall that begins between two pings
#                is seen) waited for the window's answer, from the Yes until one second
#                after the folder was gone. The window answers within 0.1 s throughout.
#   rm           rm -rf of the same tree, measured alone.
# Needs Xvfb, openbox and xdotool (scripts/install-deps.sh). Last line:
# deletewindow: <entries> entries, deleted <s> s, rm -rf <s> s, vs-rm <x>, unanswered <ms> ms
#   (longest <ms>), load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need deletewindow Xvfb openbox xdotool
bench_build_targets veltrum delete_bench window_ping
entries=${1:-100000}
folders=$((entries / 100))
((folders > 0)) || { echo "deletewindow: at least 100 entries" >&2; exit 2; }
tool="$bench_build/bench/delete/delete_bench"
ping_tool="$bench_build/bench/monitor/window_ping"
source "$(dirname "$0")/support/window-stage.sh"
window_stage deletewindow

declare -A figures=()
victim="$trees/parent/victim"

# fresh_tree : the folder to delete, made anew.
fresh_tree() {
  rm -rf "$trees/parent"
  mkdir -p "$trees/parent"
  "$tool" wide "$victim" "$folders" 99
}

# window_round : the window shown on the parent deletes the folder.
window_round() {
  local home start end longest
  fresh_tree
  home=$(fresh_home)
  session_for "$home"
  "${session[@]}" "$out/bin/veltrum" --debug "$trees/parent" >"$home/output.txt" 2>&1 &
  running=$!
  wait_for_line "$running" last_treemap_shown "$home" >/dev/null ||
    { echo "deletewindow: the window did not show its results (see $home)" >&2; exit 1; }
  local window
  window=$(DISPLAY=$display xdotool search --name " - Veltrum" | head -1)
  DISPLAY=$display xdotool windowactivate --sync "$window" key Down
  sleep 0.5
  DISPLAY=$display xdotool key shift+Delete
  for _ in $(seq 40); do
    (($(DISPLAY=$display xdotool search --onlyvisible --name "^Veltrum$" | wc -l) > 0)) && break
    sleep 0.25
  done
  DISPLAY=$display "$ping_tool" "$display" " - Veltrum" 100 >"$home/ping.txt" &
  pinging=$!
  start=$(date +%s.%N)
  DISPLAY=$display xdotool key y
  for _ in $(seq 2400); do
    [[ -e $victim ]] || break
    kill -0 "$running" 2>/dev/null || { echo "deletewindow: the window ended (see $home)" >&2; exit 1; }
    sleep 0.25
  done
  end=$(date +%s.%N)
  [[ ! -e $victim ]] || { echo "deletewindow: the folder was not deleted (see $home)" >&2; exit 1; }
  figures[deleted]+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
  sleep 1
  kill "$pinging"
  wait "$pinging" || { echo "deletewindow: no window to ping (see $home)" >&2; exit 1; }
  pinging=""
  read -r _ longest <"$home/ping.txt"
  figures[unanswered]+=" $longest"
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=""
}

# rm_round : rm -rf of the same tree.
rm_round() {
  fresh_tree
  measure rm rm -rf "$victim"
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  window_round
  rm_round
  echo "  round $((round + 1)): deleted$(echo ${figures[deleted]} | awk '{ print " " $NF }') s," \
    "unanswered$(echo ${figures[unanswered]} | awk '{ print " " $NF }') ms," \
    "rm -rf$(echo ${bench_seconds[rm]} | awk '{ print " " $NF }') s" >&2
done
echo "  load average per round:$bench_loads" >&2
longest() { printf '%s\n' "$@" | sort -g | tail -1; }
awk -v n="$((folders * 100))" -v d="$(median_of ${figures[deleted]})" -v r="$(median_seconds rm)" \
  -v ratio="$(median_of $(paired_ratios "${figures[deleted]}" "${bench_seconds[rm]}"))" \
  -v u="$(median_of ${figures[unanswered]})" -v ul="$(longest ${figures[unanswered]})" -v load="$(load_summary)" 'BEGIN {
  printf "deletewindow: %d entries, deleted %.3f s, rm -rf %.3f s, vs-rm %.2f, unanswered %.0f ms (longest %.0f), load %s\n",
    n, d, r, ratio, u, ul, load
}'
