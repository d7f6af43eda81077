#!/usr/bin/env bash
# The window following a folder another program empties: the real program on an X server
# of its own (Xvfb with openbox), shown on a folder of 50,000 files, while monitor_churn
# removes them all and creates as many new ones. The peer is the same work with no window
# following it, in the same round: the ratio says how long the window takes to have
# followed every removal against the time the removals take at all. In turn for
# VELTRUM_BENCH_ROUNDS rounds (7 by default). Each round also shows the window on a
# fresh folder, stops it (SIGSTOP), removes 20,000 of the files and lets it go on
# (SIGCONT): a burst larger than the system queues (fs.inotify.max_queued_events),
# which the window says it could not follow, all of it waiting at once.
#   bench/run.sh monitor [FILES]     (50000 by default)
# Figures:
#   followed     from the first removal to the last picture the window draws after the
#                burst (its debug log stamps "Treemap shown" with milliseconds; the
#                totals are drawn again 250 ms after the last removal it handled), once
#                no new picture came for two seconds.
#   unanswered   the longest a window manager's ping (_NET_WM_PING, window_ping, one
#                every 250 ms after each answer) waited for the window's answer while
#                the files went and came, up to the moment it had followed them.
#   resumed      the longest a ping waited from SIGCONT until the window had followed
#                the burst (its last picture, as above).
# Needs Xvfb and openbox (scripts/install-deps.sh). Last line:
# monitor: <files> removals, followed <s> s, churn alone <s> s, vs-churn <x>,
#   unanswered <ms> ms (longest <ms>), resumed <ms> ms (longest <ms>), load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need monitor Xvfb openbox
bench_build_targets veltrum monitor_churn window_ping
files=${1:-50000}
churn="$bench_build/bench/monitor/monitor_churn"
ping_tool="$bench_build/bench/monitor/window_ping"

out=$(mktemp -d)
running="" pinging=""
cleanup() {
  for pid in $pinging $running; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  bench_stop_display
  rm -rf "$out"
}
trap cleanup EXIT

bench_start_display "$out" || { echo "monitor: Xvfb did not start" >&2; exit 1; }
display=$bench_display
source "$(dirname "$0")/support/window-session.sh"
mkdir -p "$out/bin"
cp "$bench_build/mainwindow/veltrum" "$out/bin/veltrum"
[[ -f $bench_build/mainwindow/upcase.dat ]] && cp "$bench_build/mainwindow/upcase.dat" "$out/bin/"

# fresh_folder : a new folder of $files one-byte files f0, f1, ...; prints its path.
fresh_folder() {
  local folder
  folder=$(mktemp -d "$out/folder.XXXXXX")
  "$churn" "$folder" - f "$files" >/dev/null
  echo "$folder"
}

declare -A figures=()
home="" pid=""

# open_window FOLDER : the window shown on FOLDER, its monitor following it; sets home
# and pid (the program's own process).
open_window() {
  home=$(fresh_home)
  session_for "$home"
  "${session[@]}" "$out/bin/veltrum" --debug "$1" >"$home/output.txt" 2>&1 &
  pid=$!
  running=$pid
  wait_for_line "$pid" last_treemap_shown "$home" >/dev/null || { echo "monitor: no treemap (see $home)" >&2; exit 1; }
  # The monitor starts once the picture is on screen and sets its watches on its own
  # thread, below the window's priority: two seconds are plenty for one folder.
  sleep 2
}

close_window() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  running=""
}

start_pinging() {
  DISPLAY=$display "$ping_tool" "$display" " - Veltrum" >"$home/ping.txt" &
  pinging=$!
}

# stop_pinging NAME : records under NAME the longest the window left a ping unanswered,
# in ms.
stop_pinging() {
  local longest
  kill "$pinging"
  wait "$pinging" || true
  pinging=""
  read -r _ longest <"$home/ping.txt"
  figures[$1]+=" $longest"
}

# followed_after START_MS : the stamp of the last picture drawn after START_MS, once two
# seconds pass without another.
followed_after() {
  local stamp settled
  stamp=$(last_treemap_shown "$home")
  for _ in $(seq 600); do
    sleep 2
    settled=$(last_treemap_shown "$home")
    [[ $settled == "$stamp" && $(epoch_ms "$stamp") -gt $1 ]] && break
    stamp=$settled
  done
  echo "$stamp"
}

# follow_round : the window following the churn of a folder of $files files.
follow_round() {
  local folder start stamp
  folder=$(fresh_folder)
  open_window "$folder"
  start_pinging
  start=$(date +%s%3N)
  figures[churn]+=" $("$churn" "$folder" f g "$files")"
  stamp=$(followed_after "$start")
  stop_pinging unanswered
  figures[followed]+=" $(awk -v a="$start" -v b="$(epoch_ms "$stamp")" 'BEGIN { printf "%.4f", (b - a) / 1000 }')"
  close_window
  rm -rf "$folder"
}

# resume_round : a stopped window, and more removals than the system queues for it.
resume_round() {
  local folder start
  folder=$(fresh_folder)
  open_window "$folder"
  kill -STOP "$pid"
  "$churn" "$folder" f - "$((files < 20000 ? files : 20000))" >/dev/null
  start=$(date +%s%3N)
  kill -CONT "$pid"
  start_pinging
  followed_after "$start" >/dev/null
  stop_pinging resumed
  close_window
  rm -rf "$folder"
}

# churn_alone : the same churn with nothing following the folder.
churn_alone() {
  local folder
  folder=$(fresh_folder)
  figures[alone]+=" $("$churn" "$folder" f g "$files")"
  rm -rf "$folder"
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  follow_round
  churn_alone
  resume_round
  echo "  round $((round + 1)): followed$(echo ${figures[followed]} | awk '{ print " " $NF }') s," \
    "churn$(echo ${figures[churn]} | awk '{ print " " $NF }') s, alone$(echo ${figures[alone]} | awk '{ print " " $NF }') s," \
    "unanswered$(echo ${figures[unanswered]} | awk '{ print " " $NF }') ms, resumed$(echo ${figures[resumed]} | awk '{ print " " $NF }') ms" >&2
done
echo "  load average per round:$bench_loads" >&2
longest() { printf '%s\n' "$@" | sort -g | tail -1; }
awk -v n="$files" -v f="$(median_of ${figures[followed]})" -v a="$(median_of ${figures[alone]})" \
  -v r="$(median_of $(paired_ratios "${figures[followed]}" "${figures[alone]}"))" \
  -v u="$(median_of ${figures[unanswered]})" -v l="$(longest ${figures[unanswered]})" \
  -v s="$(median_of ${figures[resumed]})" -v sl="$(longest ${figures[resumed]})" \
  -v load="$(load_summary)" 'BEGIN {
  printf "monitor: %d removals, followed %.3f s, churn alone %.3f s, vs-churn %.2f, unanswered %.0f ms (longest %.0f), resumed %.0f ms (longest %.0f), load %s\n",
    n, f, a, r, u, l, s, sl, load
}'
