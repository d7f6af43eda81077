#!/usr/bin/env bash
# Counts the project headers each window source pulls in.
#
#   scripts/include-closure.sh [BUILD_DIR] [PATTERN]
#
# For every source in BUILD_DIR's compile_commands.json (default: build) whose path,
# relative to the repository, matches the shell pattern PATTERN (default:
# mainwindow/*/MainWindow*.cpp), the compiler lists every header the compilation opens,
# transitively (-M). A header counts when it is one of ours: it resolves (staged headers
# are links) to a file in the repository or the build tree; system, Qt and other
# library headers do not. Prints "count  file" per source, then the median and the
# maximum. Configure the tree first (scripts/build.sh BUILD_DIR ...); nothing is built.
# The libraries compile in unity batches, which hide their sources from the compile
# commands: configure the tree with -DVELTRUM_UNITY=OFF, e.g.
#   scripts/build.sh build-closure -DCMAKE_BUILD_TYPE=Release -DVELTRUM_UNITY=OFF
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd -P)
build_dir=$(cd "${1:-$root/build}" && pwd -P)
pattern=${2:-mainwindow/*/MainWindow*.cpp}
commands=$build_dir/compile_commands.json
if [[ ! -f $commands ]]; then
  echo "include-closure: $commands is missing: configure the tree first" >&2
  exit 2
fi

# One "directory<TAB>file<TAB>command" line per matching source, sorted by file.
entries=$(jq -r '.[] | [.directory, .file, .command] | @tsv' "$commands" | sort -t$'\t' -k2,2 -u)

counts=()
while IFS=$'\t' read -r directory file command; do
  relative=${file#"$root"/}
  # shellcheck disable=SC2053  # the pattern is a glob on purpose
  [[ $relative == $pattern ]] || continue
  # The same compilation, but listing its dependencies instead of writing an object.
  dependency_command=$(sed -E 's/ -o [^ ]+//; s/ -c / -M -MT closure /' <<<"$command")
  count=$(cd "$directory" && eval "$dependency_command" |
    tr -s ' \\\n' '\n' | tail -n +2 | grep -v '^$' |
    xargs -r realpath -e -- |
    grep -E "^($root|$build_dir)/" | grep -vxF "$file" | sort -u | wc -l)
  counts+=("$count")
  printf '%4d  %s\n' "$count" "$relative"
done <<<"$entries"

if ((${#counts[@]} == 0)); then
  echo "include-closure: no source matches $pattern (a tree in unity batches lists none: configure it with -DVELTRUM_UNITY=OFF)" >&2
  exit 2
fi
printf '%s\n' "${counts[@]}" | sort -n | awk '
  { count[NR] = $1 }
  END {
    median = NR % 2 ? count[(NR + 1) / 2] : (count[NR / 2] + count[NR / 2 + 1]) / 2
    printf "files: %d  median: %g  maximum: %d\n", NR, median, count[NR]
  }'
