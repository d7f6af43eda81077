#!/usr/bin/env bash
# The table pass against NTFS readers on Linux, warm, in one run, over an image of at
# least a million files (built once with libntfs-3g and kept in the bench cache):
#   veltrum  the complete pass with folder totals (mft_bench scan)
#   fls      sleuthkit's fls -r -p
#   ntfsls   ntfs-3g's ntfsls -R -l -f
#   icat     icat IMAGE 0: just reading $MFT's bytes, the floor
# Last line: mft: <records> records, veltrum <s> s, fls <s> s, ntfsls <s> s, icat <s> s,
#            vs-ntfsls <x>, vs-icat <x>, <bytes> bytes/record
set -euo pipefail
source "$(dirname "$0")/common.sh"

files=${VELTRUM_MFT_FILES:-1000000}
bench_build_targets mft_bench
program=$bench_build/bench/mft/mft_bench

mkdir -p "$bench_cache"
image=$bench_cache/mft-$files.img
if [[ ! -s $image ]]; then
  echo "building $image ($files files; once)"
  "$program" build "$image.part" "$files"
  mv "$image.part" "$image"
fi

# Warm: the whole image in the page cache, and one untimed pass of each reader.
cat "$image" >/dev/null
"$program" scan "$image" >/dev/null

start=$(date +%s.%N)
result=$("$program" scan "$image")
end=$(date +%s.%N)
veltrum=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
records=$(awk '{ print $2 }' <<<"$result")
rss=$(awk '{ print $6 }' <<<"$result")
echo "veltrum: $result"

fls=$(seconds_of fls -r -p "$image")
ntfsls=$(seconds_of ntfsls -R -l -f "$image")
icat=$(seconds_of sh -c "icat '$image' 0 >/dev/null")

awk -v r="$records" -v v="$veltrum" -v f="$fls" -v n="$ntfsls" -v i="$icat" -v m="$rss" 'BEGIN {
  printf "mft: %d records, veltrum %.3f s, fls %.3f s, ntfsls %.3f s, icat %.3f s, vs-ntfsls %.1f, vs-icat %.2f, %d bytes/record\n",
    r, v, f, n, i, n / v, v / i, m / r
}'
