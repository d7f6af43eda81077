# The real window run as a user's desktop session runs it, for the benchmarks that time
# it (window.sh, monitor.sh). Sourced after common.sh, with `out` (the benchmark's
# temporary folder) and `display` (its X display) set.

# fresh_home : a new empty home; prints its path.
fresh_home() {
  local home
  home=$(mktemp -d "$out/home.XXXXXX")
  mkdir -p "$home/.config" "$home/runtime"
  chmod 700 "$home/runtime"
  echo "$home"
}

# session_for HOME : sets session to the command prefix of the clean environment a
# desktop session would give, with HOME as its home (env execs the program, so a
# background run's $! is the program's own process).
# VELTRUM_PHASES names the file in the home where Veltrum marks its phases.
session_for() {
  session=(env -i PATH="$PATH" DISPLAY="$display" HOME="$1" XDG_CONFIG_HOME="$1/.config"
           XDG_RUNTIME_DIR="$1/runtime" USER="$(id -un)" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
           VELTRUM_PHASES="$1/phases")
}

# Epoch milliseconds of a local "yyyy-mm-dd hh:mm:ss.zzz" stamp.
epoch_ms() { date -d "$1" +%s%3N; }

# wait_for_line PID COMMAND... : runs COMMAND every 250 ms until it prints a stamp or the
# process ends (then fails), for at most ten minutes. Prints the stamp.
wait_for_line() {
  local pid=$1 stamp=""
  shift
  for _ in $(seq 2400); do
    stamp=$("$@" || true)
    [[ -n $stamp ]] && { echo "$stamp"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

# Veltrum's lines hold "Treemap shown yyyy-mm-dd hh:mm:ss.zzz".
last_treemap_shown() {
  local logs=("$1"/.config/Veltrum3/DebugLogs/*.log)
  [[ -e ${logs[0]} ]] || return 0
  awk '{ at = index($0, "Treemap shown ") } at { stamp = substr($0, at + 14, 23) }
    END { if (stamp != "") print stamp }' "${logs[@]}" 2>/dev/null
}

