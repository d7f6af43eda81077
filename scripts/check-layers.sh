#!/usr/bin/env bash
# Checks that every #include in the libraries keeps to the layering, and that the layers
# table in docs/ARCHITECTURE.md says what the build links.
#
#   scripts/check-layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check-layers.sh --self-test
#
# The libraries and what each may include come from the build itself: every
# veltrum_library and veltrum_header_library call in a CMakeLists.txt, with its DEPS,
# followed transitively (a library's DEPS are linked PUBLIC). A file belongs to the
# library of the nearest folder above it that builds one, so each sub-library
# (mainwindow/export/, storage/utils/, ...) is a unit of its own. An include is refused
# when
#   - it names a header of a library the includer does not link, directly or through
#     its DEPS (a header library lends only the headers it lists);
#   - it names a header under another library's detail/ folder (a parent's or a
#     sub-library's included): EXPOSED only lets the owner's public headers compile;
#   - it is relative ("../x.h", "./x.h", or a path found beside the includer): headers
#     are named by their path from the repository root, so the layer is in the name;
#   - it names a Qt header and the library links no Qt module;
#   - it names an operating-system header (the list below) outside platform/.
# The table's rows list each library bottom-up with what it links; the check fails when
# a row differs from CMake's DEPS, when a library has no row (or a row no library), and
# when a library links one listed below its own row, so a new link is a decision the
# document records and no link points up.
#
# Prints one line per offending include (file:line: include: reasons) or table row and
# exits 1 when there is any. Tests, benchmarks and tools are not checked: tests may reach
# a library's detail/ headers on purpose.
set -euo pipefail

readonly layers_doc=docs/ARCHITECTURE.md
readonly table_header='| Library | Links | Qt |'

# Operating-system headers. They reach files, processes, threads, signals, memory,
# users, terminals, devices, the network and the dynamic loader: POSIX and Linux
# headers that ISO C++ has no counterpart for (sys/, linux/, unistd.h, ...), plus
#   - <time.h> and <ctime>: the local clock and time zone; glibc declares localtime_r,
#     timegm and tzset there, and a local date is the operating system's answer;
#   - <signal.h> and <csignal>: signals are process control (kill, sigaction);
#   - <filesystem> and <fstream>: the standard library's own file access would pass by
#     OpenDataFile's regular-file check and FileReplace's crash-safe replacement;
#   - libmtp.h and libudev.h: the system services platform/ links privately.
# Not listed: the rest of ISO C and C++ (<cstdio>, <cstdlib>, <thread>, <chrono>: the
# calls are the language's, not the system's), libc's pure string routines that touch
# no system state (<strings.h>, <regex.h>, <fnmatch.h>) and compiler headers
# (<immintrin.h>, <sanitizer/...>).
readonly os_header_folder='^(sys|linux|asm|asm-generic|bits|net|netinet|arpa)/'
declare -A os_headers=()
for name in unistd.h fcntl.h dirent.h poll.h sched.h spawn.h pthread.h semaphore.h \
            signal.h csignal time.h ctime dlfcn.h pwd.h grp.h termios.h syslog.h mntent.h \
            utime.h utmp.h utmpx.h ftw.h glob.h wordexp.h aio.h mqueue.h netdb.h ifaddrs.h \
            execinfo.h langinfo.h filesystem fstream libmtp.h libudev.h; do
  os_headers[$name]=1
done

# Qt's class headers (<QString>, <QtCore/QString>) and its lower-case ones (<qdrawutil.h>).
readonly qt_header='^(Q[A-Za-z0-9_]*|Qt[A-Za-z]+/.+|q[a-z0-9_]+\.h)$'

# What the build says, filled by read_libraries for one tree. Lists are words with a
# space on each side, so " x " finds a member.
declare -A library_folder=()   # target -> folder it is built in
declare -A folder_library=()   # folder -> veltrum_library target built there
declare -A library_links=()    # target -> its own targets in DEPS
declare -A library_qt=()       # target -> Qt modules in DEPS
declare -A library_list=()     # target -> the CMakeLists.txt that builds it
declare -A lent_headers=()     # header-library target -> the headers it offers
declare -A reach=()            # target -> targets linked directly or transitively
declare -A links_qt=()         # target -> 1 when it links any Qt module
library_order=()

# Reads every veltrum_library and veltrum_header_library call below ROOT (build trees,
# recognised by their CMakeCache.txt, and .git are skipped).
read_libraries() {
  local root=$1 list folder text line kind target token section top
  local call_pattern='(^|[^A-Za-z0-9_])(veltrum_library|veltrum_header_library)\(([^)]*)\)'
  library_folder=() folder_library=() library_links=() library_qt=() library_list=()
  lent_headers=() reach=() links_qt=() library_order=()
  local -A raw_deps=()
  local -a tops=() lists=() lines=() tokens=()
  for top in "$root"/*/; do
    top=${top%/}
    [[ -f $top/CMakeCache.txt ]] || tops+=("${top##*/}")
  done
  ((${#tops[@]} > 0)) || return 0
  mapfile -t lists < <(grep -rlE --include=CMakeLists.txt 'veltrum_(header_)?library\(' "${tops[@]/#/$root/}")
  for list in "${lists[@]}"; do
    list=${list#"$root/"}
    folder=${list%/CMakeLists.txt}
    mapfile -t lines <"$root/$list"
    text=
    for line in "${lines[@]}"; do
      text+=" ${line%%#*}"
    done
    while [[ $text =~ $call_pattern ]]; do
      kind=${BASH_REMATCH[2]}
      read -ra tokens <<<"${BASH_REMATCH[3]}"
      text=${text#*"${BASH_REMATCH[0]}"}
      target=${tokens[0]}
      library_folder[$target]=$folder
      library_list[$target]=$list
      library_order+=("$target")
      if [[ $kind == veltrum_library ]]; then folder_library[$folder]=$target; fi
      section= raw_deps[$target]= lent_headers[$target]=
      for token in "${tokens[@]:1}"; do
        case $token in
          DEPS | SOURCES | EXPOSED | HEADERS) section=$token ;;
          *)
            if [[ $section == DEPS ]]; then
              raw_deps[$target]+=" $token"
            elif [[ $section == HEADERS ]]; then
              lent_headers[$target]+=" $folder/$token"
            fi
            ;;
        esac
      done
      if [[ -n ${lent_headers[$target]} ]]; then lent_headers[$target]+=" "; fi
    done
  done
  for target in "${library_order[@]}"; do
    library_links[$target]=" " library_qt[$target]=" "
    for token in ${raw_deps[$target]}; do
      if [[ -n ${library_folder[$token]:-} ]]; then
        library_links[$target]+="$token "
      elif [[ $token == Qt6::* || $token == Qt::* ]]; then
        library_qt[$target]+="${token#*::} "
      fi
    done
  done
  for target in "${library_order[@]}"; do
    close_over "$target"
  done
}

# Fills reach[TARGET] and links_qt[TARGET]; a cycle stops the walk (the table check
# reports the link that points up).
close_over() {
  local target=$1 link member
  [[ -z ${reach[$target]+set} ]] || return 0
  reach[$target]=" "
  local closure=" " qt=${library_qt[$target]// /}
  for link in ${library_links[$target]}; do
    close_over "$link"
    for member in "$link" ${reach[$link]}; do
      [[ $closure == *" $member "* ]] || closure+="$member "
    done
    qt+=${links_qt[$link]:-}
  done
  reach[$target]=$closure
  links_qt[$target]=$qt
}

# Sets `owner` to the library a repository path belongs to (nearest folder above it
# that builds one), or to nothing.
declare -A owner_cache=()
owner_of() {
  local folder=${1%/*}
  [[ $1 == */* ]] || folder=
  if [[ -n ${owner_cache[/$folder]+set} ]]; then
    owner=${owner_cache[/$folder]}
    return
  fi
  local probe=$folder
  owner=
  while [[ -n $probe ]]; do
    if [[ -n ${folder_library[$probe]:-} ]]; then
      owner=${folder_library[$probe]}
      break
    fi
    [[ $probe == */* ]] && probe=${probe%/*} || probe=
  done
  owner_cache[/$folder]=$owner
}

# Sets `resolved` to PATH with "." and ".." segments folded.
fold_path() {
  local part IFS=/
  local -a parts=() segments=()
  read -ra segments <<<"$1"
  for part in "${segments[@]}"; do
    case $part in
      '' | .) ;;
      ..) if ((${#parts[@]} > 0)); then unset 'parts[${#parts[@]}-1]'; fi ;;
      *) parts+=("$part") ;;
    esac
  done
  resolved="${parts[*]}"
}

# Sets `reasons` to why FILE (of library FROM) may not include NAME, written with DELIM.
include_reasons() {
  local root=$1 file=$2 from=$3 delim=$4 name=$5 here=${2%/*} target lender lent
  reasons=()
  target=$name
  if [[ $delim == '"' ]] && [[ $name =~ (^|/)\.\.?/ || -f $root/$here/$name ]]; then
    reasons+=("relative path: name the header from the repository root")
    fold_path "$here/$name"
    target=$resolved
  fi
  owner_of "$target"
  if [[ -n $owner ]]; then
    [[ $owner != "$from" ]] || return 0
    if [[ ${reach[$from]} != *" $owner "* ]]; then
      lent=
      for lender in ${reach[$from]}; do
        if [[ ${lent_headers[$lender]:-} == *" $target "* ]]; then lent=1; fi
      done
      [[ -n $lent ]] ||
        reasons+=("${library_folder[$from]}/ does not link ${library_folder[$owner]}/ (DEPS in ${library_list[$from]})")
    fi
    if [[ $target == */detail/* ]]; then
      reasons+=("detail header of ${library_folder[$owner]}/, private to that library")
    fi
    return 0
  fi
  if [[ $target =~ $qt_header && -z ${links_qt[$from]} ]]; then
    reasons+=("Qt header, and ${library_folder[$from]}/ links no Qt")
  fi
  if [[ ${library_folder[$from]} != platform && ${library_folder[$from]} != platform/* ]] &&
     [[ $target =~ $os_header_folder || -n ${os_headers[$target]:-} ]]; then
    reasons+=("operating-system header outside platform/: call a platform/ function instead")
  fi
  return 0
}

# Sets `name` to how the table names a library: its folder, or the headers a header
# library lends.
table_name() {
  name=${lent_headers[$1]}
  if [[ -n $name ]]; then
    name=${name# }
    name=${name% }
  else
    name="${library_folder[$1]}/"
  fi
}

# Sets `words` to the `quoted` names in TEXT, as a space-padded list.
quoted_words() {
  local text=$1 pattern='`([^`]*)`'
  words=" "
  while [[ $text =~ $pattern ]]; do
    words+="${BASH_REMATCH[1]} "
    text=${text#*"${BASH_REMATCH[0]}"}
  done
}

# True when the space-padded lists A and B hold the same words.
same_words() {
  local word
  for word in $1; do [[ $2 == *" $word "* ]] || return 1; done
  for word in $2; do [[ $1 == *" $word "* ]] || return 1; done
}

# Prints the space-padded LIST trimmed, or NONE when it is empty.
listed() {
  local list=${1# }
  list=${list% }
  echo "${list:-$2}"
}

# Compares the layers table with the build; prints one line per difference.
check_table() {
  local root=$1 line in_table= name links qt target link failures=0 rows=0 word
  local -A row_links=() row_qt=() row_index=() built=()
  local -a cells=() lines=()
  if [[ ! -f $root/$layers_doc ]]; then
    echo "$layers_doc: missing; it holds the layers table ($table_header)"
    return 1
  fi
  mapfile -t lines <"$root/$layers_doc"
  for line in "${lines[@]}"; do
    if [[ -z $in_table ]]; then
      if [[ $line == "$table_header" ]]; then in_table=1; fi
      continue
    fi
    [[ $line == '|'* ]] || break
    [[ $line =~ ^[-\ |]+$ ]] && continue
    IFS='|' read -ra cells <<<"$line"
    quoted_words "${cells[1]:-}"
    name=${words# }
    name=${name% }
    quoted_words "${cells[2]:-}"
    row_links[$name]=$words
    row_qt[$name]=" "
    for word in ${cells[3]//,/ }; do
      if [[ $word =~ ^[A-Za-z]+$ ]]; then row_qt[$name]+="$word "; fi
    done
    row_index[$name]=$rows
    rows=$((rows + 1))
  done
  if [[ -z $in_table ]]; then
    echo "$layers_doc: no layers table ($table_header)"
    return 1
  fi
  for target in "${library_order[@]}"; do
    table_name "$target"
    local own=$name
    built[$own]=1
    if [[ -z ${row_index[$own]+set} ]]; then
      echo "$layers_doc: $own (${library_list[$target]}) has no row in the layers table"
      failures=$((failures + 1))
      continue
    fi
    links=" "
    for link in ${library_links[$target]}; do
      table_name "$link"
      links+="$name "
      if [[ -n ${row_index[$name]+set} ]] && ((row_index[$name] >= row_index[$own])); then
        echo "$layers_doc: $own links $name, which is not below it in the layers table"
        failures=$((failures + 1))
      fi
    done
    qt=${library_qt[$target]}
    if ! same_words "$links" "${row_links[$own]}" || ! same_words "$qt" "${row_qt[$own]}"; then
      echo "$layers_doc: $own links $(listed "$links" nothing) and Qt $(listed "$qt" none)" \
           "in ${library_list[$target]}, the table says $(listed "${row_links[$own]}" nothing)" \
           "and Qt $(listed "${row_qt[$own]}" none)"
      failures=$((failures + 1))
    fi
  done
  for name in "${!row_index[@]}"; do
    if [[ -z ${built[$name]:-} ]]; then
      echo "$layers_doc: the layers table lists $name, which no CMakeLists.txt builds"
      failures=$((failures + 1))
    fi
  done
  ((failures == 0))
}

check_tree() {
  local root=$1 failures=0 line file number text delim name from joined
  local include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
  owner_cache=()
  read_libraries "$root"
  check_table "$root" || failures=$((failures + 1))
  local -a folders=()
  for name in "${!folder_library[@]}"; do
    [[ $name == */* && -n ${folder_library[${name%%/*}]:-} ]] || folders+=("$name")
  done
  while IFS= read -r line; do
    line=${line#"$root/"}
    file=${line%%:*}
    line=${line#*:}
    number=${line%%:*}
    text=${line#*:}
    [[ $text =~ $include ]] || continue
    delim=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    owner_of "$file"
    from=$owner
    include_reasons "$root" "$file" "$from" "$delim" "$name"
    if ((${#reasons[@]} > 0)); then
      printf -v joined '%s; ' "${reasons[@]}"
      [[ $delim == '<' ]] && name="<$name>" || name="\"$name\""
      echo "$file:$number: #include $name: ${joined%; }"
      failures=$((failures + 1))
    fi
  done < <(((${#folders[@]} == 0)) ||
             grep -rnE --include='*.h' --include='*.cpp' --include='*.h.in' \
               '^[[:space:]]*#[[:space:]]*include' "${folders[@]/#/$root/}")
  if ((failures > 0)); then
    echo "check-layers: the layering is broken (lines above)" >&2
    return 1
  fi
}

# Writes the self-test's sound tree at DIR: a few libraries and sub-libraries, a header
# library, the layers table, and one include of each kind that must pass.
write_sound_tree() {
  local tree=$1
  mkdir -p "$tree"/{platform/toolkit,scan/detail,storage/utils,mainwindow/export,docs}
  put() { printf '%s\n' "${@:2}" >"$tree/$1"; }
  put platform/CMakeLists.txt 'veltrum_library(veltrum_platform)  # no Qt'
  put platform/toolkit/CMakeLists.txt \
    'veltrum_header_library(veltrum_form_interface HEADERS FormInterface.h DEPS Qt6::Core)' \
    'veltrum_library(veltrum_toolkit DEPS veltrum_platform veltrum_form_interface Qt6::Widgets)'
  put scan/CMakeLists.txt 'veltrum_library(veltrum_scan SOURCES ${sources} DEPS veltrum_platform)'
  put storage/utils/CMakeLists.txt 'veltrum_library(veltrum_storage_utils DEPS veltrum_platform Qt6::Core)'
  put storage/CMakeLists.txt 'add_subdirectory(utils)' 'veltrum_library(veltrum_storage' \
    '  DEPS veltrum_storage_utils veltrum_form_interface Qt6::Core' '  EXPOSED storage/detail/Codec.h)'
  put mainwindow/export/CMakeLists.txt 'veltrum_library(veltrum_export DEPS veltrum_scan)'
  put mainwindow/CMakeLists.txt 'veltrum_library(veltrum_mainwindow DEPS veltrum_export veltrum_toolkit Qt6::Widgets)'
  put docs/ARCHITECTURE.md '# Layers' '' "$table_header" '|---|---|---|' \
    '| `platform/` | | |' \
    '| `platform/toolkit/FormInterface.h` | | Core |' \
    '| `platform/toolkit/` | `platform/`, `platform/toolkit/FormInterface.h` | Widgets |' \
    '| `storage/utils/` | `platform/` | Core |' \
    '| `scan/` | `platform/` | |' \
    '| `storage/` | `storage/utils/`, `platform/toolkit/FormInterface.h` | Core |' \
    '| `mainwindow/export/` | `scan/` | |' \
    '| `mainwindow/` | `mainwindow/export/`, `platform/toolkit/` | Widgets |' \
    '' 'Prose after the table.'
  put platform/Files.cpp '#include "platform/Files.h"' '#include <unistd.h>' '#include <sys/stat.h>'
  put platform/toolkit/Canvas.cpp '#include "platform/Files.h"' '#include <QWidget>' '#include <ctime>'
  put platform/toolkit/FormInterface.h '#include <QObject>'
  put scan/Scan.cpp '#include "scan/Scan.h"' '#include "scan/detail/Pool.h"' '#include "platform/Files.h"' \
    '#include <cstdint>' '#include <immintrin.h>'
  put scan/detail/Pool.cpp '#include "scan/detail/Pool.h"'
  put storage/utils/Utils.cpp '#include "storage/utils/detail/Reg.h"' '#include "Version.h"' '#include <QString>'
  put storage/utils/Version.h.in '#define VERSION "@VERSION@"'
  put storage/Store.cpp '#include "platform/toolkit/FormInterface.h"' '#include "storage/detail/Codec.h"' \
    '#include "storage/utils/Utils.h"' '#include <QtCore/QString>' '#include <strings.h>'
  put mainwindow/export/Csv.cpp '#include "scan/Scan.h"' '#include "platform/Files.h"' '#include <cstdio>'
  put mainwindow/export/Csv.h '#include <string>'
  put mainwindow/Main.cpp '#include "mainwindow/export/Csv.h"' '#include "scan/Scan.h"' '#include <QWidget>' \
    '#include <qdrawutil.h>' '#include "moc_Main.cpp"'
}

# The check must pass the sound tree, and fail each planted break with exactly one line
# that gives the expected reason. Cases run in turn on one tree; each case's edits are
# undone before the next.
self_test() {
  local scratch status=0 name expected output got file
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  local tree=$scratch/tree
  write_sound_tree "$tree"
  local -A saved=()
  keep() {
    local content=
    [[ -z ${saved[$1]+set} ]] || return 0
    IFS= read -r -d '' content <"$1" || true
    saved[$1]=$content
  }
  # plant FILE LINE appends a line; swap FILE OLD NEW replaces the first OLD.
  plant() { keep "$1"; printf '%s\n' "$2" >>"$1"; }
  swap() {
    local content=
    keep "$1"
    IFS= read -r -d '' content <"$1" || true
    if [[ $content != *"$2"* ]]; then
      echo "check-layers self-test: '$2' is not in $1" >&2
      return 1
    fi
    printf '%s' "${content/"$2"/"$3"}" >"$1"
  }
  local nl=$'\n' bq='`'
  local platform_row="| ${bq}platform/${bq} | | |" scan_row="| ${bq}scan/${bq} | ${bq}platform/${bq} | |"
  local scan_deps='DEPS veltrum_platform)'
  # case -> expected reason | what to do in the tree
  local -A cases=(
    [sound]='|:'
    [upward]='scan/ does not link mainwindow/|plant scan/Scan.cpp "#include \"mainwindow/Main.h\""'
    [sideways]='scan/ does not link storage/utils/|plant scan/Scan.cpp "#include \"storage/utils/Utils.h\""'
    [sub-library-to-parent]='mainwindow/export/ does not link mainwindow/|plant mainwindow/export/Csv.cpp "#include \"mainwindow/Main.h\""'
    [angle-brackets]='platform/ does not link scan/|plant platform/Files.cpp "  #  include <scan/Scan.h>"'
    [header-library-lends-only-its-headers]='storage/ does not link platform/toolkit/|plant storage/Store.cpp "#include \"platform/toolkit/Canvas.h\""'
    [relative-up]='relative path|plant scan/Scan.cpp "#include \"../platform/Files.h\""'
    [relative-beside]='relative path|plant mainwindow/Main.cpp "#include \"export/Csv.h\""'
    [other-detail]='detail header of scan/|plant mainwindow/Main.cpp "#include \"scan/detail/Pool.h\""'
    [exposed-detail]='detail header of storage/|plant mainwindow/Main.cpp "#include \"storage/detail/Codec.h\""'
    [parent-detail]='detail header of storage/|plant storage/utils/Utils.cpp "#include \"storage/detail/Codec.h\""'
    [sub-library-detail]='detail header of storage/utils/|plant storage/Store.cpp "#include \"storage/utils/detail/Reg.h\""'
    [qt-class]='scan/ links no Qt|plant scan/Scan.cpp "#include <QString>"'
    [qt-lower-case]='platform/ links no Qt|plant platform/Files.cpp "#include <qdrawutil.h>"'
    [qt-module-path]='mainwindow/export/ links no Qt|plant mainwindow/export/Csv.cpp "#include <QtCore/QString>"'
    [os-header]='operating-system header|plant scan/Scan.cpp "#include <unistd.h>"'
    [os-folder]='operating-system header|plant mainwindow/Main.cpp "#include <sys/stat.h>"'
    [os-clock]='operating-system header|plant storage/utils/Utils.cpp "#include <ctime>"'
    [os-service-library]='operating-system header|plant mainwindow/export/Csv.cpp "#include <libudev.h>"'
    [link-not-in-table]='the table says platform/ and|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform veltrum_storage_utils)"'
    [qt-not-in-table]='and Qt Core in scan/CMakeLists.txt|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform Qt6::Core)"'
    [table-link-not-built]='the table says platform/ storage/utils/|swap docs/ARCHITECTURE.md "$scan_row" "| ${bq}scan/${bq} | ${bq}platform/${bq}, ${bq}storage/utils/${bq} | |"'
    [library-without-row]='has no row|swap docs/ARCHITECTURE.md "$scan_row$nl" ""'
    [row-without-library]='which no CMakeLists.txt builds|swap docs/ARCHITECTURE.md "$scan_row" "$scan_row$nl| ${bq}gone/${bq} | | |"'
    [link-cycle]='mainwindow/export/, which is not below it|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform veltrum_export)" && swap docs/ARCHITECTURE.md "$scan_row" "| ${bq}scan/${bq} | ${bq}platform/${bq}, ${bq}mainwindow/export/${bq} | |"'
    [link-up-the-table]='not below it|swap docs/ARCHITECTURE.md "$scan_row$nl" "" && swap docs/ARCHITECTURE.md "$platform_row" "$scan_row$nl$platform_row"'
  )
  for name in "${!cases[@]}"; do
    expected=${cases[$name]%%|*}
    pushd "$tree" >/dev/null
    eval "${cases[$name]#*|}"
    popd >/dev/null
    got=0
    check_tree "$tree" >"$scratch/output" 2>/dev/null || got=$?
    output=
    IFS= read -r -d '' output <"$scratch/output" || true
    output=${output%"$nl"}
    if [[ -z $expected ]]; then
      if [[ $got != 0 || -n $output ]]; then
        echo "check-layers self-test: the sound tree fails: $output" >&2
        status=1
      fi
    elif [[ $got != 1 || $output == *"$nl"* || $output != *"$expected"* ]]; then
      echo "check-layers self-test: case '$name' gave status $got and '$output'," \
           "expected one line with '$expected'" >&2
      status=1
    fi
    for file in "${!saved[@]}"; do
      printf '%s' "${saved[$file]}" >"$tree/$file"
    done
    saved=()
  done
  if ((status == 0)); then echo "check-layers self-test: ${#cases[@]} cases pass"; fi
  return $status
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
