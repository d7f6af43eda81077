#!/usr/bin/env bash
# A delete of a folder whose entries bear the names of a delete's private folders
# (".veltrum-deleting-<n>-<letters>", which whoever may write a folder can give as many
# entries as they like) against the same delete of a folder whose entries bear plain
# names of the same length: the cost of a delete must not depend on its entries' names.
# Each folder holds COUNT empty folders; each is deleted for good as the window deletes,
# as a scan of its parent saw it (delete_bench delete), in turn for VELTRUM_BENCH_ROUNDS
# rounds (7 by default), in a file system in memory (/dev/shm) unless FOLDER names
# another place, so that the figures are the delete's work rather than the disk's.
#   bench/run.sh delete [COUNT] [FOLDER]      (20000 by default)
# Last line:
# delete: <count> folders, private-named <s> s, plain <s> s, vs-plain <x>, load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets delete_bench
count=${1:-20000}
place=${2:-/dev/shm}
[[ -d $place ]] || place=${TMPDIR:-/tmp}
tool="$bench_build/bench/delete/delete_bench"

out=$(mktemp -d "$place/veltrum-delete.XXXXXX")
trap 'rm -rf "$out"' EXIT
export XDG_STATE_HOME="$out/state"

# one_delete NAME PREFIX : a fresh folder of $count folders named PREFIX<n>-AbCdEfGh,
# deleted and measured under NAME.
one_delete() {
  "$tool" names "$out/folder" "$2" "$count"
  measure "$1" "$tool" delete "$out/folder"
  [[ ! -e $out/folder ]] || { echo "delete: $out/folder is still there" >&2; exit 1; }
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  one_delete private .veltrum-deleting-
  one_delete plain plain-folder-name-
done
report_rounds private plain
awk -v n="$count" -v a="$(median_seconds private)" -v b="$(median_seconds plain)" \
  -v r="$(median_ratio private plain)" -v load="$(load_summary)" 'BEGIN {
  printf "delete: %d folders, private-named %.3f s, plain %.3f s, vs-plain %.2f, load %s\n", n, a, b, r, load
}'
