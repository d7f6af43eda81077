#!/usr/bin/env bash
# Checks that every #include in the libraries points along the documented layering
# (docs/ARCHITECTURE.md, "Layers") and never into another library's detail/ folder.
#
#   scripts/check-layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check-layers.sh --self-test
#
# Prints one line per offending include and exits 1 when there is any. Tests, benchmarks
# and tools are not checked: tests may reach a library's detail/ headers on purpose.
set -euo pipefail

# Layer units, most specific first, and what each may include besides itself. A unit is
# a folder; sub-folders belong to it unless listed as a unit of their own.
units=(platform/toolkit platform/desktop platform scan storage dragdrop localisation treegrid components mainwindow)
declare -A allowed=(
  [platform]=""
  [platform/toolkit]="platform"
  [platform/desktop]="platform"
  [scan]="platform"
  [storage]="platform platform/toolkit"
  [dragdrop]="platform"
  [localisation]="platform storage"
  [treegrid]="platform platform/toolkit dragdrop"
  [components]="platform platform/toolkit storage"
  [mainwindow]="platform platform/toolkit platform/desktop scan storage dragdrop localisation treegrid components"
)

# Sets `unit` to the layer unit a repository path belongs to, or to nothing.
unit_of() {
  local candidate
  unit=
  for candidate in "${units[@]}"; do
    if [[ $1 == "$candidate"/* ]]; then
      unit=$candidate
      return
    fi
  done
}

# Sets `library` to the library owning a path: the nearest folder above it with its own
# CMakeLists.txt.
library_of() {
  library=${2%/*}
  while [[ $library == */* && ! -f $1/$library/CMakeLists.txt ]]; do
    library=${library%/*}
  done
}

check_tree() {
  local root=$1 failures=0 file line target from to owner unit library
  local include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
  while IFS= read -r line; do
    file=${line%%:*}
    line=${line#*:}
    [[ $line =~ $include ]] || continue
    target=${BASH_REMATCH[1]}
    unit_of "$target"
    to=$unit
    [[ -n $to ]] || continue
    unit_of "$file"
    from=$unit
    if [[ $to != "$from" && " ${allowed[$from]} " != *" $to "* ]]; then
      echo "$file: $from may not include $target (layer $to)"
      failures=$((failures + 1))
    fi
    if [[ $target == */detail/* ]]; then
      library_of "$root" "${target%%/detail/*}/detail/x"
      owner=$library
      library_of "$root" "$file"
      if [[ $library != "$owner" ]]; then
        echo "$file: $target is a detail header of $owner"
        failures=$((failures + 1))
      fi
    fi
  done < <(cd "$root" && find "${units[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) \
             -exec grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' {} + 2>/dev/null | sort)
  if ((failures > 0)); then
    echo "check-layers: $failures include(s) break the layering" >&2
    return 1
  fi
}

# A tiny tree per case: the check must pass the sound one and fail each bad include.
self_test() {
  local scratch status=0 name expected
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  make_tree() {
    rm -rf "${scratch:?}/tree"
    mkdir -p "$scratch"/tree/{platform,scan/detail,storage/utils/detail,localisation,mainwindow}
    touch "$scratch"/tree/{platform,scan,storage,storage/utils,localisation,mainwindow}/CMakeLists.txt
    printf '#include "platform/Files.h"\n#include "scan/detail/Pool.h"\n' >"$scratch/tree/scan/Scan.cpp"
    printf '#include "storage/utils/detail/Reg.h"\n' >"$scratch/tree/storage/utils/Utils.cpp"
    printf '#include "storage/Store.h"\n#include <QString>\n' >"$scratch/tree/localisation/Text.cpp"
    printf '#include "scan/Scan.h"\n' >"$scratch/tree/mainwindow/Main.cpp"
  }
  declare -A cases=(
    [sound]="0|"
    [upward]="1|scan/Scan.cpp:#include \"mainwindow/Main.h\""
    [sideways]="1|scan/Scan.cpp:#include \"storage/Store.h\""
    [bottom-up]="1|platform/Files.cpp:  #  include <scan/Scan.h>"
    [other-detail]="1|mainwindow/Main.cpp:#include \"scan/detail/Pool.h\""
    [parent-library-detail]="1|storage/utils/Utils.cpp:#include \"storage/detail/Codec.h\""
  )
  for name in "${!cases[@]}"; do
    expected=${cases[$name]%%|*}
    local bad=${cases[$name]#*|}
    make_tree
    if [[ -n $bad ]]; then
      printf '%s\n' "${bad#*:}" >>"$scratch/tree/${bad%%:*}"
    fi
    local got=0
    check_tree "$scratch/tree" >/dev/null 2>&1 || got=$?
    if [[ $got != "$expected" ]]; then
      echo "check-layers self-test: case '$name' gave $got, expected $expected" >&2
      status=1
    fi
  done
  ((status == 0)) && echo "check-layers self-test: ${#cases[@]} cases pass"
  return $status
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
