#!/usr/bin/env bash
# A delete of ITEMS files selected in a folder of ENTRIES files (2,000 of 100,000 by
# default) that are all gone from where the scan saw them (moved out of the folder after
# the scan), against the same delete with the files present: what became of an item not
# found must cost about what removing it costs, not a listing of its folder each. Each
# is run as the window deletes a selection (delete_bench some), in turn for
# VELTRUM_BENCH_ROUNDS rounds (7 by default), in a file system in memory (/dev/shm)
# unless FOLDER names another place. The figures are the delete's own, timed inside the
# tool (the scan and the moves before it are not); every run must count each item
# settled in its progress, or the benchmark stops.
#   bench/run.sh deletegone [ITEMS] [ENTRIES] [FOLDER]
# Last line:
# deletegone: <items> of <entries>, gone <s> s, present <s> s, vs-present <x>, load <median> (<min>-<max>)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_build_targets delete_bench
items=${1:-2000}
entries=${2:-100000}
place=${3:-/dev/shm}
[[ -d $place ]] || place=${TMPDIR:-/tmp}
tool="$bench_build/bench/delete/delete_bench"

out=$(mktemp -d "$place/veltrum-deletegone.XXXXXX")
trap 'rm -rf "$out"' EXIT
export XDG_STATE_HOME="$out/state"

declare -A figures=()

# one_delete NAME present|gone : a fresh folder, ITEMS of its files deleted; the seconds
# the tool printed recorded under NAME.
one_delete() {
  local line seconds settled
  rm -rf "$out/folder" "$out/folder.moved"
  "$tool" flat "$out/folder" "$entries"
  line=$("$tool" some "$out/folder" "$items" "$2") || { echo "deletegone: the $1 delete failed: $line" >&2; exit 1; }
  read -r seconds settled <<<"$line"
  ((settled == items)) || { echo "deletegone: the $1 delete counted $settled of $items items" >&2; exit 1; }
  figures[$1]+=" $seconds"
}

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  one_delete gone gone
  one_delete present present
  echo "  round $((round + 1)): gone$(echo ${figures[gone]} | awk '{ print " " $NF }') s," \
    "present$(echo ${figures[present]} | awk '{ print " " $NF }') s" >&2
done
echo "  load average per round:$bench_loads" >&2
awk -v n="$items" -v e="$entries" -v g="$(median_of ${figures[gone]})" -v p="$(median_of ${figures[present]})" \
  -v r="$(median_of $(paired_ratios "${figures[gone]}" "${figures[present]}"))" -v load="$(load_summary)" 'BEGIN {
  printf "deletegone: %d of %d, gone %.3f s, present %.3f s, vs-present %.2f, load %s\n", n, e, g, p, r, load
}'
