# Sourced by the benches that run the real window over a tree in memory, after common.sh
# and bench_build_targets: the stage they share.
#   window_stage NAME   makes $out (a temporary folder, the program copied to $out/bin)
#                       and $trees (a folder in memory: /dev/shm where there is one, so
#                       that the figures are the program's work rather than the disk's),
#                       starts the X server ($display) and brings in window-session.sh.
# On exit the processes the bench keeps in $running, $pinging and $deleting are killed
# and both folders go.
window_stage() {
  local name=$1 memory=/dev/shm
  [[ -d $memory ]] || memory=${TMPDIR:-/tmp}
  out=$(mktemp -d)
  trees=$(mktemp -d "$memory/veltrum-$name.XXXXXX")
  running="" pinging="" deleting=""
  trap window_stage_cleanup EXIT
  bench_start_display "$out" || { echo "$name: Xvfb did not start" >&2; exit 1; }
  display=$bench_display
  mkdir -p "$out/bin"
  cp "$bench_build/mainwindow/veltrum" "$out/bin/veltrum"
  [[ -f $bench_build/mainwindow/upcase.dat ]] && cp "$bench_build/mainwindow/upcase.dat" "$out/bin/"
  return 0
}

window_stage_cleanup() {
  local pid
  for pid in $pinging $running $deleting; do kill -9 "$pid" 2>/dev/null || true; done
  bench_stop_display
  rm -rf "$out" "$trees"
}

source "$(dirname "${BASH_SOURCE[0]}")/window-session.sh"
