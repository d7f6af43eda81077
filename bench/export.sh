#!/usr/bin/env bash
# Unattended CSV export of the folder-scan benchmark's tree (1,040,000 files in 53,050
# folders, made once under bench/cache/): the real program, "veltrum --export=FILE TREE",
# against gdu -n -o FILE and ncdu -0 -o FILE of the same tree, warm cache, in turn for
# several rounds, and the time to re-import the CSV. Medians; the ratios are medians of
# the per-round ratios (peer / veltrum). Last line:
# export: <rows> rows, veltrum <s> s, gdu <s> s, ncdu <s> s, vs-gdu <x>, vs-ncdu <x>, reimport <s> s, <MB/s> MB/s written, load <l>
# Stop moment: each contender's exit, which measure() (common.sh) sees by waiting for the
# process under /usr/bin/time: the shell sleeps until then, so timing costs the measured
# process nothing; the wall time includes the start of /usr/bin/time itself (about a
# millisecond), alike for every contender.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need export ncdu gdu
bench_build_targets veltrum export_bench dirscan_tree

tree=$(bench_dirscan_tree)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A copy of the program in a folder of its own, with a home of its own: an unattended
# run reads no settings and writes none, but nothing of the user's is near it anyway.
mkdir -p "$out/bin" "$out/home"
cp "$bench_build/mainwindow/veltrum" "$out/bin/veltrum"
veltrum=(env -i PATH="$PATH" HOME="$out/home" XDG_CONFIG_HOME="$out/home" LANG=C.UTF-8 "$out/bin/veltrum")
program="$bench_build/bench/export/export_bench"
"${veltrum[@]}" --export="$out/warm.csv" "$tree"

for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  measure veltrum "${veltrum[@]}" --export="$out/veltrum.csv" "$tree"
  measure gdu gdu -n -o "$out/gdu.json" "$tree"
  measure ncdu ncdu -0 -o "$out/ncdu.json" "$tree"
  measure reimport "$program" --reimport "$out/veltrum.csv"
done
echo "export rounds:" >&2
report_rounds veltrum gdu ncdu reimport
echo "steps of one run (library):" >&2
"$program" "$tree" "$out/steps.csv" >&2

read -r rows bytes < <("$program" --count "$out/veltrum.csv")
awk -v r="$rows" -v b="$bytes" -v v="$(median_seconds veltrum)" -v g="$(median_seconds gdu)" \
  -v c="$(median_seconds ncdu)" -v i="$(median_seconds reimport)" -v rg="$(median_ratio gdu veltrum)" \
  -v rc="$(median_ratio ncdu veltrum)" -v load="$(load_summary)" 'BEGIN {
  printf "export: %d rows, veltrum %.3f s, gdu %.3f s, ncdu %.3f s, vs-gdu %.2f, vs-ncdu %.2f, reimport %.3f s, %.0f MB/s written, load %s\n",
    r, v, g, c, rg, rc, i, b / 1048576 / v, load
}'
