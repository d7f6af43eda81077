# Two shapes of mftdecode_bench's tables decoded and placed in memory in turn, for the
# comparisons whose ratio must stay near 1 (mftdecode-lists.sh, mftdecode-spread.sh,
# mftdecode-names.sh).
# Sourced after common.sh.

# mftdecode_pair NAME RECORDS PEER SHAPE : builds mftdecode_bench, decodes RECORDS records
# of PEER and of SHAPE in turn for the rounds and prints on its last line
# NAME: <records> records, PEER <s> s, SHAPE <s> s, vs-PEER <x>, load <median> (<min>-<max>)
# with the medians of the warm decode and the median of the per-round ratios.
mftdecode_pair() {
  local name=$1 records=$2 peer=$3 shape=$4 round line kind
  local program=$bench_build/bench/mftdecode/mftdecode_bench
  bench_build_targets mftdecode_bench
  for ((round = 0; round < bench_rounds; ++round)); do
    note_load
    for kind in "$peer" "$shape"; do
      line=$("$program" "$records" "$kind" 2>/dev/null)
      bench_seconds[$kind]+=" $(sed -E 's/.* ([0-9.]+) s warm.*/\1/' <<<"$line")"
    done
  done
  for kind in "$peer" "$shape"; do
    echo "  $kind: seconds${bench_seconds[$kind]}; median $(median_seconds "$kind") s" >&2
  done
  echo "  load average per round:$bench_loads" >&2
  echo "$name: $records records, $peer $(median_seconds "$peer") s, $shape $(median_seconds "$shape") s," \
    "vs-$peer $(median_ratio "$shape" "$peer"), load $(load_summary)"
}
