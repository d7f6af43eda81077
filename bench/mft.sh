#!/usr/bin/env bash
# The table pass against NTFS readers on Linux, warm, over images of 250,000, 1,000,000
# and 2,000,000 files (built once with libntfs-3g and kept in the bench cache);
# contenders in turn for VELTRUM_BENCH_ROUNDS rounds (7 by default):
#   veltrum  the complete pass with folder totals (mft_bench scan)
#   fls      sleuthkit's fls -r -p
#   ntfsls   ntfs-3g's ntfsls -R -l -f
#   icat     icat IMAGE 0: just reading $MFT's bytes, the floor
# fls and ntfsls run on the 1M image only; Veltrum and icat on every size, which gives
# the cost per record (the pass's own time over its records) at 250k and 2M. Each round
# also runs Veltrum and icat cold, each after some seconds of idling (see common.sh).
# Each measured Veltrum run prints where its time went on standard error, phase by
# phase (start-up, engine, records, totals, printed, exit; common.sh, measure_phases).
# VELTRUM_BENCH_SMALL_PAGES=1 runs every Veltrum pass without transparent huge pages
# (mft_bench turns them off for itself), the case of a kernel that has none free; the
# summary line then says "small pages".
# Prints the figures last (times are medians, ratios medians of per-round ratios):
# mft: <records> records, veltrum <s> s, fls <s> s, ntfsls <s> s, icat <s> s, vs-ntfsls <x>,
#   vs-icat <x>, <bytes> bytes/record, vs-icat-2m <x>, us/record-250k <x>, us/record-1m <x>,
#   us/record-2m <x>, cold vs-icat <x>, cold vs-icat-2m <x>, load <median> (<min>-<max>)
# Stop moment: each contender's exit, which measure() (common.sh) sees by waiting for the
# process under /usr/bin/time: the shell sleeps until then, so timing costs the measured
# process nothing; the wall time includes the start of /usr/bin/time itself (about a
# millisecond), alike for every contender. The per-record figures use the pass's own
# seconds, which mft_bench reads from the monotonic clock around the pass.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_need mft fls ntfsls icat
bench_build_targets mft_bench
program=$bench_build/bench/mft/mft_bench
sizes=(250000 1000000 2000000)

mkdir -p "$bench_cache"
image_of() { echo "$bench_cache/mft-$1.img"; }
for files in "${sizes[@]}"; do
  image=$(image_of "$files")
  if [[ ! -s $image ]]; then
    echo "building $image ($files files; once)" >&2
    "$program" build "$image.part" "$files" >&2
    mv "$image.part" "$image"
  fi
done

# The pass's own seconds ("records N seconds S rss B"), per size, in round order.
declare -A pass_seconds=() records_of=()
scan_once() {
  local result
  result=$("$program" scan "$(image_of "$1")")
  records_of[$1]=$(awk '{ print $2 }' <<<"$result")
  pass_seconds[$1]+=" $(awk '{ print $4 }' <<<"$result")"
}

# Warm: the images in the page cache, and one untimed pass of each size.
for files in "${sizes[@]}"; do
  cat "$(image_of "$files")" >/dev/null
  scan_once "$files"
  pass_seconds[$files]=""
done

main=$(image_of 1000000)
for ((round = 0; round < bench_rounds; ++round)); do
  note_load
  measure_phases veltrum "$program" scan "$main"
  measure icat sh -c "icat '$main' 0 >/dev/null"
  measure ntfsls ntfsls -R -l -f "$main"
  measure fls fls -r -p "$main"
  measure_phases veltrum-2m "$program" scan "$(image_of 2000000)"
  measure icat-2m sh -c "icat '$(image_of 2000000)' 0 >/dev/null"
  for files in "${sizes[@]}"; do scan_once "$files"; done
  measure_cold_phases cold "$program" scan "$main"
  measure_cold icat-cold sh -c "icat '$main' 0 >/dev/null"
  measure_cold_phases cold-2m "$program" scan "$(image_of 2000000)"
  measure_cold icat-cold-2m sh -c "icat '$(image_of 2000000)' 0 >/dev/null"
done
echo "mft rounds:" >&2
report_rounds veltrum icat ntfsls fls veltrum-2m icat-2m cold icat-cold cold-2m icat-cold-2m
for files in "${sizes[@]}"; do echo "  pass alone, $files files:${pass_seconds[$files]}" >&2; done

per_record() { awk -v s="$(median_of ${pass_seconds[$1]})" -v n="${records_of[$1]}" 'BEGIN { printf "%.3f", s / n * 1e6 }'; }
awk -v r="${records_of[1000000]}" -v v="$(median_seconds veltrum)" -v f="$(median_seconds fls)" \
  -v n="$(median_seconds ntfsls)" -v i="$(median_seconds icat)" -v rn="$(median_ratio ntfsls veltrum)" \
  -v ri="$(median_ratio veltrum icat)" -v ri2="$(median_ratio veltrum-2m icat-2m)" -v m="$(peak_bytes veltrum)" \
  -v u250="$(per_record 250000)" -v u1m="$(per_record 1000000)" -v u2m="$(per_record 2000000)" \
  -v rc="$(median_ratio cold icat-cold)" -v rc2="$(median_ratio cold-2m icat-cold-2m)" \
  -v load="$(load_summary)" -v pages="$([[ ${VELTRUM_BENCH_SMALL_PAGES:-0} == 1 ]] && echo ", small pages" || true)" 'BEGIN {
  printf "mft: %d records, veltrum %.3f s, fls %.3f s, ntfsls %.3f s, icat %.3f s, vs-ntfsls %.1f, vs-icat %.2f, %d bytes/record, vs-icat-2m %.2f, us/record-250k %.3f, us/record-1m %.3f, us/record-2m %.3f, cold vs-icat %.2f, cold vs-icat-2m %.2f, load %s%s\n",
    r, v, f, n, i, rn, ri, m / r, ri2, u250, u1m, u2m, rc, rc2, load, pages
}'
