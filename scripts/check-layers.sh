#!/usr/bin/env bash
# Checks that every #include in the libraries keeps to the layering, and that the layers
# table in docs/ARCHITECTURE.md says what the build links.
#
#   scripts/check-layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check-layers.sh --self-test
#
# The libraries and what each may include come from the build itself: every
# veltrum_library and veltrum_header_library call in a CMakeLists.txt, with its DEPS,
# followed transitively (a library's DEPS are linked PUBLIC), and its PRIVATE_DEPS (the
# library's own, not lent on). A file belongs to the library of the nearest folder above
# it that builds one, so each sub-library (mainwindow/export/core/, storage/utils/, ...) is a
# unit of its own. Every text file of a library folder is read, whatever its extension
# (CMake files aside). An include is read as the compiler reads it (lines continued by a
# backslash spliced, comments blanked, "%:" for "#": scripts/include-directives.awk), and
# its name is the header it opens, "//", "." and ".." folded. An include is refused when
#   - it names a header of a library the includer does not link, directly or through
#     its DEPS (a header library lends only the headers it lists);
#   - it names a header under another library's detail/ folder (a parent's or a
#     sub-library's included): EXPOSED only lets the owner's public headers compile;
#   - it is relative ("../x.h", "./x.h", or a path found beside the includer): headers
#     are named by their path from the repository root, so the layer is in the name;
#   - it names a header of a Qt module the library does not link: its own DEPS and
#     PRIVATE_DEPS, its links' DEPS, and the modules those stand on (Widgets brings Gui
#     and Core); Qt's headers, found as below, say which module holds a header;
#   - it names an operating-system header (the list below) outside platform/, or in
#     platform/pure/, whose helpers touch no system;
#   - it names a header of platform/'s own from a room of platform/ that the rooms
#     table does not let reach that header's room (below).
# Outside platform/ (and in platform/pure/) a file may not call <cstdio>'s file
# functions either (fopen, freopen, fdopen, popen, tmpfile, remove, rename, ...): like
# <fstream> they would pass by OpenDataFile's regular-file check and FileReplace's
# crash-safe replacement; nor name the facilities that are calls or classes rather than
# headers (std::system, mkstemp, mkdtemp, QProcess, QSaveFile, QFileSystemWatcher,
# QStorageInfo, QLockFile), nor make a system call by hand.
# A public header (.h outside detail/) may not include a Qt module its library links
# only privately, a platform/ one not <filesystem> or <fstream>; no file may include a
# macro, whose header the check cannot see.
#
# The build may not link around the check: a target_link_libraries call on a library
# anywhere (its DEPS and PRIVATE_DEPS are the links), a folder's link_libraries or
# include_directories, an include path given to a library other than a system
# package's own, a plain add_library in a library folder, a library in another's
# PRIVATE_DEPS (a link between libraries is public, so the layers table holds it), and a
# DEPS word that is no library, Qt module or listed system library, are refused. The top-level CMakeLists.txt adds the subsystems "from the bottom layer up"
# (VELTRUM_SUBSYSTEMS): a subsystem listed before one it links is refused.
#
# The table's rows list each library bottom-up with what it links; the check fails when
# a row differs from CMake's DEPS and PRIVATE_DEPS, when a library has no row (or a row
# no library), and when a library links one listed below its own row, so a new link is
# a decision the document records and no link points up.
#
# A library that offers one header listing all it offers (its list header, below) must
# list every public header of its folder there: an #include of it and a "//   - Name.h"
# line saying what it holds, so a new header is a line in the list.
#
# Qt's headers are looked for in $VELTRUM_QT_HEADERS (ctest sets it from the build), else
# where qtpaths6 or qmake6 says they are installed.
#
# Prints one line per offending include, call or link (file:line: what: reasons), table
# row or missing list entry and exits 1 when there is any. Tests, benchmarks and tools
# are not checked: tests may reach a library's detail/ headers on purpose.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/code-lines.sh"

readonly layers_doc=docs/ARCHITECTURE.md
readonly table_header='| Library | Links | Qt | Private links |'

# Operating-system headers. They reach files, processes, threads, signals, memory,
# users, terminals, devices, the network and the dynamic loader: POSIX and Linux
# headers that ISO C++ has no counterpart for (sys/, linux/, unistd.h, ...), plus
#   - <time.h> and <ctime>: the local clock and time zone; glibc declares localtime_r,
#     timegm and tzset there, and a local date is the operating system's answer;
#   - <signal.h> and <csignal>: signals are process control (kill, sigaction);
#   - <filesystem> and <fstream>: the standard library's own file access would pass by
#     OpenDataFile's regular-file check and FileReplace's crash-safe replacement;
#   - libmtp.h, libudev.h and xcb/: the system services platform/ links privately.
# Not listed: the rest of ISO C and C++ (<cstdio>, <cstdlib>, <thread>, <chrono>: the
# calls are the language's, not the system's; <cstdio>'s file calls are refused one by
# one, below), libc's pure string routines that touch no system state (<strings.h>,
# <regex.h>, <fnmatch.h>) and compiler headers (<immintrin.h>, <sanitizer/...>).
readonly os_header_folder='^(sys|linux|asm|asm-generic|bits|net|netinet|arpa|xcb)/'
declare -A os_headers=()
for name in unistd.h fcntl.h dirent.h poll.h sched.h spawn.h pthread.h semaphore.h \
            signal.h csignal time.h ctime dlfcn.h pwd.h grp.h termios.h syslog.h mntent.h \
            utime.h utmp.h utmpx.h ftw.h glob.h wordexp.h aio.h mqueue.h netdb.h ifaddrs.h \
            execinfo.h langinfo.h filesystem fstream libmtp.h libudev.h; do
  os_headers[$name]=1
done

# The list headers: each names every public header of its library (not detail/, not a
# sub-library's), an #include and a comment line each.
readonly list_headers=(platform/Platform.h scan/Scan.h)

# The window's library keeps its own sources in feature folders, ordered in a table of
# their own in the layers document: a row per folder from the top down, with the folders
# it includes (each below it; what they include it may include too). The window's owners
# table names each owner's header (its folder is the owner's) and the sources that fill
# its record of the window: those are the window's own methods and alone include the
# window's header, the one include that runs up.
readonly window_library=mainwindow window_header=mainwindow/window/MainWindow.h
readonly folders_header='| Folder | Includes | What lives there |'
readonly owners_header='| Owner | Header | What it asks of the window | Where that is filled | Panels it takes |'

# platform/ is one library in rooms: its folders (and the library's own folder), ordered
# in a table of their own in the layers document, a row per room from the top down with
# the rooms it includes (each below it; what they include it may include too). A room's
# detail/ folder is the room's. The list header, which names every public header, is in
# no room's way. One room touches no system at all: in it the rules that hold outside
# platform/ hold too (no operating-system header, file call or system call by hand).
readonly rooms_library=platform rooms_list_header=platform/Platform.h systemless_room=platform/pure
readonly rooms_header='| Room | Includes | What lives there |'

# A lookup through Qt's object tree: from the owners' folders down, an object looks only
# through its own children (a dialog its labels); a call on another object (or in a
# source that fills a record, a method of the window) is how an owner would reach a
# sibling's widget instead of taking what its panels hold.
readonly tree_lookup='(^|[^[:alnum:]_])(findChild|findChildren|qFindChild|qFindChildren|allWidgets|topLevelWidgets)[[:space:]]*(<[^>]*>)?[[:space:]]*\('
readonly tree_lookup_on_object='(\.|->|::)[[:space:]]*(findChild|findChildren)[[:space:]]*(<[^>]*>)?[[:space:]]*\(|(^|[^[:alnum:]_])(qFindChild|qFindChildren|allWidgets|topLevelWidgets)[[:space:]]*\('

# Qt's class headers (<QString>, <QtCore/QString>) and its lower-case ones (<qdrawutil.h>).
readonly qt_header='^(Q[A-Za-z0-9_]*|Qt[A-Za-z]+/.+|q[a-z0-9_]+\.h)$'

# The Qt modules each module links in turn (Qt6::Widgets brings Gui and Core); a module
# not listed brings Core.
declare -A qt_module_needs=(
  [Core]='' [Gui]='Core' [Widgets]='Gui Core' [DBus]='Core' [Network]='Core' [Test]='Core'
  [Concurrent]='Core' [Xml]='Core' [Sql]='Core' [OpenGL]='Gui Core' [Svg]='Gui Core'
  [PrintSupport]='Widgets Gui Core' [OpenGLWidgets]='OpenGL Widgets Gui Core' [SvgWidgets]='Svg Widgets Gui Core'
)

# <cstdio>'s calls that open, create, rename or remove a file or start a process;
# remove( with one argument only, since std::remove(first, last, value) is the algorithm.
readonly stdio_file_call='(^|[^[:alnum:]_.>:])(std::|::)?((fopen|fopen64|freopen|freopen64|fdopen|popen|tmpfile|tmpfile64|tmpnam|tempnam|rename|renameat)[[:space:]]*\(|remove[[:space:]]*\(([^,()]|\([^()]*\))*\))'

# What a library may name in DEPS or PRIVATE_DEPS besides the libraries and Qt's modules:
# the system libraries platform/ stands in front of. Any other word (a plain add_library
# target, a path, a linker flag) would be a link the layers table cannot see.
readonly system_libraries=' PkgConfig::LIBUDEV ${CMAKE_DL_LIBS} PkgConfig::XCB '

# Operating-system facilities that are classes or calls rather than headers: starting a
# program (std::system, QProcess), making temporary files and folders (mkstemp, mkdtemp:
# platform/ names them so the program knows its own), replacing a file (QSaveFile passes
# by FileReplace's owner, mode and link rules), watching folders (QFileSystemWatcher:
# the monitors' inotify), asking the mounts (QStorageInfo: the drive table) and locking
# (QLockFile: the flock lock file).
readonly os_facility_call='(^|[^[:alnum:]_.>:])(std::|::)?(system|mkstemp|mkostemp|mkstemps|mkdtemp)[[:space:]]*\('
readonly os_facility_class='(^|[^[:alnum:]_])(QProcess|QSaveFile|QFileSystemWatcher|QStorageInfo|QLockFile)([^[:alnum:]_]|$)'

# System calls that leave no symbol of their own to the build-output check: an asm
# statement (the processor's own instructions); a C function declared by hand, which
# needs none of the operating-system headers refused above; and the C library's syscall,
# which the standard library's atomic waits call, so a symbol check must let it pass.
readonly hand_made_call='(^|[^[:alnum:]_])(asm|__asm|__asm__|syscall)([^[:alnum:]_]|$)'
readonly c_linkage='(^|[^[:alnum:]_])extern[[:space:]]*"C"'

# Standard-library headers a platform/ header may not lend its includers: the file
# access platform/ exists to keep behind its own functions.
declare -A unlent_std_headers=([filesystem]=1 [fstream]=1)

# What the build says, filled by read_libraries for one tree. Lists are words with a
# space on each side, so " x " finds a member.
declare -A library_folder=()   # target -> folder it is built in
declare -A folder_library=()   # folder -> veltrum_library target built there
declare -A library_links=()    # target -> its own targets in DEPS
declare -A library_qt=()       # target -> Qt modules in DEPS
declare -A library_private=()  # target -> PRIVATE_DEPS, as written
declare -A private_qt=()       # target -> Qt modules in PRIVATE_DEPS and what they need
declare -A library_list=()     # target -> the CMakeLists.txt that builds it
declare -A lent_headers=()     # header-library target -> the headers it offers
declare -A foreign_deps=()     # target -> DEPS/PRIVATE_DEPS words that are no library, Qt or system library
declare -A reach=()            # target -> targets linked directly or transitively
declare -A links_qt=()         # target -> Qt modules its files may use: DEPS, links', needs
library_order=()

# Reads every veltrum_library and veltrum_header_library call below ROOT (build trees,
# recognised by their CMakeCache.txt, and .git are skipped).
read_libraries() {
  local root=$1 list folder text line kind target token section top modules
  local call_pattern='(^|[^A-Za-z0-9_])(veltrum_library|veltrum_header_library)\(([^)]*)\)'
  library_folder=() folder_library=() library_links=() library_qt=() library_list=()
  library_private=() private_qt=() lent_headers=() reach=() links_qt=() library_order=()
  foreign_deps=()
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
      section= raw_deps[$target]= lent_headers[$target]= library_private[$target]=" "
      for token in "${tokens[@]:1}"; do
        case $token in
          DEPS | PRIVATE_DEPS | SOURCES | EXPOSED | HEADERS) section=$token ;;
          *)
            if [[ $section == DEPS ]]; then
              raw_deps[$target]+=" $token"
            elif [[ $section == PRIVATE_DEPS ]]; then
              library_private[$target]+="$token "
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
    library_links[$target]=" " library_qt[$target]=" " private_qt[$target]=" "
    foreign_deps[$target]=" "
    for token in ${raw_deps[$target]}; do
      if [[ -n ${library_folder[$token]:-} ]]; then
        library_links[$target]+="$token "
      elif [[ $token == Qt6::* || $token == Qt::* ]]; then
        library_qt[$target]+="${token#*::} "
      elif [[ $system_libraries != *" $token "* ]]; then
        foreign_deps[$target]+="$token "
      fi
    done
    for token in ${library_private[$target]}; do
      if [[ -z ${library_folder[$token]:-} && $token != Qt6::* && $token != Qt::* &&
            $system_libraries != *" $token "* ]]; then
        foreign_deps[$target]+="$token "
      fi
    done
    for token in ${library_private[$target]}; do
      [[ $token == Qt6::* || $token == Qt::* ]] || continue
      with_needs "${token#*::}" "${private_qt[$target]}"
      private_qt[$target]=$modules
    done
  done
  for target in "${library_order[@]}"; do
    close_over "$target"
  done
}

# Sets `modules` to the space-padded list MODULES with MODULE and the modules it needs.
with_needs() {
  local module
  modules=$2
  [[ -n $modules ]] || modules=" "
  for module in "$1" ${qt_module_needs[$1]-Core}; do
    [[ $modules == *" $module "* ]] || modules+="$module "
  done
}

# Fills reach[TARGET] and links_qt[TARGET]; a cycle stops the walk (the table check
# reports the link that points up).
close_over() {
  local target=$1 link member module
  [[ -z ${reach[$target]+set} ]] || return 0
  reach[$target]=" "
  local closure=" " modules=" "
  for module in ${library_qt[$target]}; do with_needs "$module" "$modules"; done
  for link in ${library_links[$target]}; do
    close_over "$link"
    for member in "$link" ${reach[$link]}; do
      [[ $closure == *" $member "* ]] || closure+="$member "
    done
    for module in ${links_qt[$link]:-}; do with_needs "$module" "$modules"; done
  done
  reach[$target]=$closure
  links_qt[$target]=$modules
}

# The Qt headers folder (QtCore/, QtGui/, ... below it), found once.
qt_headers=
find_qt_headers() {
  local tool
  qt_headers=${VELTRUM_QT_HEADERS:-}
  if [[ -z $qt_headers ]]; then
    for tool in "qtpaths6 --query QT_INSTALL_HEADERS" "qmake6 -query QT_INSTALL_HEADERS"; do
      if command -v "${tool%% *}" >/dev/null; then
        qt_headers=$($tool 2>/dev/null) || qt_headers=
        [[ -z $qt_headers ]] || break
      fi
    done
  fi
  if [[ -z $qt_headers || ! -d $qt_headers/QtCore ]]; then
    echo "check-layers: Qt's headers not found (set VELTRUM_QT_HEADERS to the folder holding QtCore/)" >&2
    return 1
  fi
}

# Sets `header_modules` to the Qt modules that hold HEADER (<QtGui/QImage> names its
# module; <QImage> and <qdrawutil.h> are looked for), nothing when Qt holds no such header.
declare -A qt_header_cache=()
qt_modules_of() {
  local header=$1 folder
  if [[ $header =~ ^Qt([A-Za-z]+)/ ]]; then
    header_modules=" ${BASH_REMATCH[1]} "
    return
  fi
  if [[ -z ${qt_header_cache[$header]+set} ]]; then
    header_modules=" "
    for folder in "$qt_headers"/Qt*/; do
      folder=${folder%/}
      if [[ -f $folder/$header ]]; then header_modules+="${folder##*/Qt} "; fi
    done
    qt_header_cache[$header]=$header_modules
  fi
  header_modules=${qt_header_cache[$header]}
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

# Sets `resolved` to PATH with its empty, "." and ".." segments folded.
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
  # The header the compiler opens: a quoted name is looked for beside the includer first;
  # "//", "." and ".." fold as the file system folds them (the staged folders are real
  # folders), so no spelling of a name reaches a header its plain spelling may not.
  local beside=
  if [[ $delim == '"' && -f $root/$here/$name ]]; then beside=1; fi
  if [[ -n $beside || $name =~ (^|/)\.\.?(/|$) ]]; then
    reasons+=("relative path: name the header from the repository root")
  fi
  if [[ -n $beside ]]; then fold_path "$here/$name"; else fold_path "$name"; fi
  target=$resolved
  owner_of "$target"
  if [[ -n $owner ]]; then
    if [[ $owner == "$from" ]]; then
      if [[ $owner == "${folder_library[$window_library]:-}" ]]; then window_folder_reasons "$file" "$target"; fi
      if [[ $owner == "${folder_library[$rooms_library]:-}" ]]; then room_reasons "$file" "$target"; fi
      return 0
    fi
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
  local public=
  if [[ $file == *.h && $file != */detail/* ]]; then public=1; fi
  if [[ $target =~ $qt_header ]]; then
    qt_reasons "$from" "$target" "$public"
  fi
  system_side "$file" "$from"
  if [[ -n $outside ]]; then
    if [[ $target =~ $os_header_folder || -n ${os_headers[$target]:-} ]]; then
      reasons+=("operating-system header $outside: $instead")
    elif [[ ${target##*/} =~ ^$os_facility_class ]]; then
      reasons+=("operating-system facility $outside: $instead")
    fi
  fi
  if [[ -n $public && -n ${unlent_std_headers[$target]:-} &&
        (${library_folder[$from]} == platform || ${library_folder[$from]} == platform/*) ]]; then
    reasons+=("a platform/ header lends <$target> to every includer: include it in the source")
  fi
  return 0
}

# Adds to `reasons` why library FROM may not include the Qt header HEADER; in a PUBLIC
# header the modules the library links privately are not lent: its includers lack them.
qt_reasons() {
  local from=$1 header=$2 public=${3:-} module allowed=" " found
  for module in ${links_qt[$from]}; do
    [[ $allowed == *" $module "* ]] || allowed+="$module "
  done
  if [[ -z $public ]]; then
    for module in ${private_qt[$from]}; do
      [[ $allowed == *" $module "* ]] || allowed+="$module "
    done
  fi
  if [[ $allowed == " " ]]; then
    reasons+=("Qt header, and ${library_folder[$from]}/ links no Qt")
    return
  fi
  qt_modules_of "$header"
  [[ $header_modules != " " ]] || return 0
  found=
  for module in $header_modules; do
    if [[ $allowed == *" $module "* ]]; then found=1; fi
  done
  if [[ -z $found ]]; then
    local holders linked
    holders=$(listed "$header_modules" none) linked=$(listed "$allowed" none)
    if [[ -n $public && ${private_qt[$from]} != " " ]]; then
      reasons+=("Qt ${holders// /, } header in a public header, and ${library_folder[$from]}/ lends Qt ${linked// /, } only (its private links stay in its sources)")
    else
      reasons+=("Qt ${holders// /, } header, and ${library_folder[$from]}/ links Qt ${linked// /, } only")
    fi
  fi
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

# The layers table of ROOT's docs/ARCHITECTURE.md, one entry per row, keyed by the name
# the row gives (a folder, or the headers a header library lends): the `quoted` links,
# the Qt modules and the private links as space-padded lists, and the row's place from
# the top. Prints why and returns 1 when there is no table.
declare -A row_links=() row_qt=() row_private=() row_index=()
read_table() {
  local root=$1 line in_table= name rows=0 word
  local -a cells=() lines=()
  row_links=() row_qt=() row_private=() row_index=()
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
    quoted_words "${cells[4]:-}"
    row_private[$name]=$words
    row_index[$name]=$rows
    rows=$((rows + 1))
  done
  if [[ -z $in_table ]]; then
    echo "$layers_doc: no layers table ($table_header)"
    return 1
  fi
}

# Compares the layers table with the build; prints one line per difference.
check_table() {
  local root=$1 name links qt target link failures=0
  local -A built=()
  read_table "$root" || return 1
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
    if ! same_words "${library_private[$target]}" "${row_private[$own]}"; then
      echo "$layers_doc: $own links privately $(listed "${library_private[$target]}" nothing)" \
           "in ${library_list[$target]}, the table says $(listed "${row_private[$own]}" nothing)"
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

# reach_down ROW REACH INCLUDES NOUN TABLE ENTRIES...: fills REACH (an associative array's
# name) for the ENTRIES of a table, top down, whose places ROW and includes INCLUDES hold:
# bottom up, each entry reaches what it includes and what those reach. Prints each
# include of an entry (a NOUN of TABLE) that is not below it and returns 1 when there is one.
reach_down() {
  local -n place=$1 reached=$2 included=$3
  local noun=$4 table=$5 index entry word cell status=0
  local -a entries=("${@:6}")
  for ((index = ${#entries[@]} - 1; index >= 0; index--)); do
    entry=${entries[index]}
    reached[$entry]=" "
    for word in ${included[$entry]}; do
      word=${word%/}
      if [[ -z ${place[$word]+set} ]] || ((place[$word] <= index)); then
        echo "$layers_doc: the $noun $entry/ includes $word/, which is not below it in the $table"
        status=1
        continue
      fi
      for cell in "$word" ${reached[$word]}; do
        [[ ${reached[$entry]} == *" $cell "* ]] || reached[$entry]+="$cell "
      done
    done
  done
  return $status
}

# The window's folders table and owners table of ROOT's layers document: folder_row (a
# folder's place from the top), folder_reach (the folders it includes, and what they
# include in turn, space-padded), the fillers (sources from the library's folder) and
# lookup_folders (the owners' folders and every folder below the highest of them). Prints
# each fault of the tables and returns 1 when there is one.
declare -A folder_row=() folder_reach=() fillers=() lookup_folders=()
read_window_folders() {
  local root=$1 line in_table= folder word status=0 rows=0 top
  local -a cells=() lines=() order=() owner_folders=()
  local -A includes=()
  folder_row=() folder_reach=() fillers=() lookup_folders=()
  [[ -n ${folder_library[$window_library]:-} ]] || return 0
  mapfile -t lines <"$root/$layers_doc"
  for line in "${lines[@]}"; do
    if [[ $line == "$folders_header" || $line == "$owners_header" ]]; then in_table=$line; continue; fi
    [[ -n $in_table ]] || continue
    if [[ $line != '|'* ]]; then in_table=; continue; fi
    [[ ! $line =~ ^[-\ |]+$ ]] || continue
    IFS='|' read -ra cells <<<"$line"
    if [[ $in_table == "$folders_header" ]]; then
      quoted_words "${cells[1]:-}"
      folder=${words# }
      folder=${folder%/ }
      folder_row[$folder]=$rows
      order+=("$folder")
      rows=$((rows + 1))
      quoted_words "${cells[2]:-}"
      includes[$folder]=$words
    else
      quoted_words "${cells[2]:-}"
      for word in $words; do [[ $word != */*.h ]] || owner_folders+=("${word%%/*}"); done
      quoted_words "${cells[4]:-}"
      for word in $words; do [[ $word != *.cpp ]] || fillers[$window_library/$word]=1; done
    fi
  done
  if ((rows == 0)); then
    echo "$layers_doc: no window's folders table ($folders_header)"
    return 1
  fi
  reach_down folder_row folder_reach includes "window's folder" "window's folders table" "${order[@]}" || status=1
  top=$rows
  for word in "${owner_folders[@]}"; do
    if [[ -n ${folder_row[$word]+set} ]] && ((folder_row[$word] < top)); then top=${folder_row[$word]}; fi
  done
  for folder in "${order[@]}"; do
    ((folder_row[$folder] < top)) || lookup_folders[$folder]=1
    if [[ ! -d $root/$window_library/$folder ]]; then
      echo "$layers_doc: the window's folders table lists $folder/, which $window_library/ does not hold"
      status=1
    fi
  done
  for word in "${!fillers[@]}"; do
    if [[ ! -f $root/$word ]]; then
      echo "$layers_doc: the window's owners table names $word as filling a record, which is no file"
      status=1
    fi
  done
  # Every file of the window's library (but its sub-libraries) is in a folder with a row.
  while IFS= read -r word; do
    word=${word#"$root/"}
    owner_of "$word"
    [[ $owner == "${folder_library[$window_library]}" ]] || continue
    folder=${word#"$window_library/"}
    [[ $folder == */* ]] && folder=${folder%%/*} || folder=
    if [[ -z $folder || -z ${folder_row[$folder]+set} ]]; then
      echo "$word: in no folder of the window's folders table ($layers_doc): give its folder a row"
      status=1
    fi
  done < <(find "$root/$window_library" -type f ! -name CMakeLists.txt)
  return $status
}

# Adds to `reasons` why FILE of the window's library may not include TARGET, a header of
# the same library: its folder's row does not reach TARGET's folder (a filler may include
# the window's header).
window_folder_reasons() {
  local file=$1 target=$2 from to
  from=${file#"$window_library/"} to=${target#"$window_library/"}
  [[ $from == */* && $to == */* ]] || return 0
  from=${from%%/*} to=${to%%/*}
  [[ $from != "$to" && -n ${folder_row[$from]+set} ]] || return 0
  [[ ${folder_reach[$from]} != *" $to "* ]] || return 0
  [[ -z ${fillers[$file]:-} || $target != "$window_header" ]] || return 0
  reasons+=("$to/ is not among the folders $from/ includes in the window's folders table ($layers_doc)")
}

# The platform's rooms table of ROOT's layers document: room_row (a room's place from the
# top) and room_reach (the rooms it includes, and what they include in turn,
# space-padded). Prints each fault of the table (a row whose includes are not below it,
# a row whose folder is gone, a file of the library in a folder without a row) and
# returns 1 when there is one.
declare -A room_row=() room_reach=()
read_platform_rooms() {
  local root=$1 line in_table= room word status=0 rows=0
  local -a cells=() lines=() order=()
  local -A includes=()
  room_row=() room_reach=()
  [[ -n ${folder_library[$rooms_library]:-} ]] || return 0
  mapfile -t lines <"$root/$layers_doc"
  for line in "${lines[@]}"; do
    if [[ $line == "$rooms_header" ]]; then in_table=1; continue; fi
    [[ -n $in_table ]] || continue
    if [[ $line != '|'* ]]; then in_table=; continue; fi
    [[ ! $line =~ ^[-\ |]+$ ]] || continue
    IFS='|' read -ra cells <<<"$line"
    quoted_words "${cells[1]:-}"
    room=${words# }
    room=${room%/ }
    room_row[$room]=$rows
    order+=("$room")
    rows=$((rows + 1))
    quoted_words "${cells[2]:-}"
    includes[$room]=$words
  done
  if ((rows == 0)); then
    echo "$layers_doc: no platform's rooms table ($rooms_header)"
    return 1
  fi
  reach_down room_row room_reach includes room "platform's rooms table" "${order[@]}" || status=1
  for room in "${order[@]}"; do
    if [[ ! -d $root/$room ]]; then
      echo "$layers_doc: the platform's rooms table lists $room/, which is no folder"
      status=1
    fi
  done
  # Every file of the library (but its sub-libraries) is in a room with a row.
  while IFS= read -r word; do
    word=${word#"$root/"}
    owner_of "$word"
    [[ $owner == "${folder_library[$rooms_library]}" ]] || continue
    room_of "$word"
    if [[ -z ${room_row[$room]+set} ]]; then
      echo "$word: in no room of the platform's rooms table ($layers_doc): give its folder a row"
      status=1
    fi
  done < <(find "$root/$rooms_library" -type f ! -name CMakeLists.txt)
  return $status
}

# Sets `room` to the room of a path of the platform library: its folder, a detail/ folder
# being its room's.
room_of() {
  room=${1%/*}
  room=${room%/detail}
}

# Adds to `reasons` why FILE of the platform library may not include TARGET, a header of
# the same library: its room's row does not reach TARGET's room.
room_reasons() {
  local file=$1 target=$2 from to
  [[ $file != "$rooms_list_header" ]] || return 0
  room_of "$file"
  from=$room
  room_of "$target"
  to=$room
  [[ $from != "$to" && -n ${room_row[$from]+set} && -n ${room_row[$to]+set} ]] || return 0
  [[ ${room_reach[$from]} != *" $to "* ]] || return 0
  reasons+=("$to/ is not among the rooms $from/ includes in the platform's rooms table ($layers_doc)")
}

# Sets `outside` to where FILE of library FROM stands, as the messages name it, when the
# operating system is not its to call ("outside platform/", or in the room that touches
# no system), and `instead` to what to do; `outside` is empty where the call is its own.
system_side() {
  outside= instead="call a platform/ function instead"
  if [[ ${library_folder[$2]:-} != platform && ${library_folder[$2]:-} != platform/* ]]; then
    outside="outside platform/"
  elif [[ $1 == "$systemless_room"/* ]]; then
    outside="in $systemless_room/" instead="its helpers touch no system: leave the system to a room above it"
  fi
}

# Sets `bare` to the line of code CODE with its string literals emptied.
without_strings() {
  local literal='"([^"\\]|\\.)*"' rest=$1
  bare=
  while [[ $rest =~ $literal ]]; do
    bare+=${rest%%"${BASH_REMATCH[0]}"*}'""'
    rest=${rest#*"${BASH_REMATCH[0]}"}
  done
  bare+=$rest
}

# Reports each public header of a list header's library that the list leaves out.
check_lists() {
  local root=$1 list header library status=0 text
  for list in "${list_headers[@]}"; do
    [[ -f $root/$list ]] || continue
    owner_of "$list"
    library=$owner
    IFS= read -r -d '' text <"$root/$list" || true
    while IFS= read -r header; do
      header=${header#"$root/"}
      [[ $header != "$list" && $header != */detail/* ]] || continue
      owner_of "$header"
      [[ $owner == "$library" ]] || continue
      if [[ $text != *"#include \"$header\""* ]]; then
        echo "$list: does not #include \"$header\", a public header of its library"
        status=1
      fi
      if [[ ! $text =~ //\ +-\ +${header##*/} ]]; then
        echo "$list: has no \"//   - ${header##*/}\" line saying what the header holds"
        status=1
      fi
    done < <(find "$root/${list%/*}" -name '*.h' | LC_ALL=C sort)
  done
  return $status
}

# Sets `call` to the text of the CMake call that begins at line NUMBER of FILE, up to its
# closing parenthesis, comments left out.
call_text() {
  local line
  call=
  while IFS= read -r line; do
    call+=" ${line%%#*}"
    [[ $call != *")"* ]] || break
  done < <(tail -n +"$2" "$1")
  call=${call%%")"*}
}

# Reports links and include paths made around the libraries' calls: target_link_libraries
# (or a folder's link_libraries) on a library; an include path given to a library or a
# folder (target_include_directories, include_directories), except a system package's
# own (${NAME_INCLUDE_DIRS}), since a path into the repository would make headers of
# other libraries reachable by a short name; a plain add_library in a library folder,
# which the table does not see; a library among another's PRIVATE_DEPS; and a DEPS or
# PRIVATE_DEPS word that is no library, Qt module or listed system library.
check_links() {
  local root=$1 status=0 hit file number text target token kind argument call
  local pattern='(^|[^[:alnum:]_])(target_link_libraries|link_libraries|target_include_directories|include_directories|add_library)[[:space:]]*\([[:space:]]*([A-Za-z0-9_.:${}-]*)'
  local -a tops=() arguments=()
  for target in "$root"/*/; do
    [[ -f $target/CMakeCache.txt ]] || tops+=("${target%/}")
  done
  while IFS= read -r hit; do
    read_hit "$root" "$hit"
    text=${text%%#*}
    [[ $text =~ $pattern ]] || continue
    kind=${BASH_REMATCH[2]} target=${BASH_REMATCH[3]}
    owner_of "$file"
    case $kind in
      link_libraries)
        [[ -n $owner ]] || continue
        echo "$file:$number: link_libraries: links every target of the folder; list a library's links in its veltrum_library call" ;;
      include_directories)
        [[ -n $owner ]] || continue
        echo "$file:$number: include_directories: an include path for every target of the folder;" \
             "headers are named from the repository root, and a library reaches another's by a link" ;;
      add_library)
        [[ -n $owner ]] || continue
        echo "$file:$number: add_library($target ...): a library the layers table does not see; build it with veltrum_library" ;;
      target_link_libraries)
        [[ -n $target && -n ${library_folder[$target]:-} ]] || continue
        echo "$file:$number: target_link_libraries($target ...): a link the layers table does not see;" \
             "list it in the veltrum_library call (DEPS, or PRIVATE_DEPS for a link of its own)" ;;
      target_include_directories)
        [[ -n $target && -n ${library_folder[$target]:-} ]] || continue
        call_text "$root/$file" "$number"
        read -ra arguments <<<"${call#*(}"
        local foreign=
        for argument in "${arguments[@]:1}"; do
          [[ $argument =~ ^(PRIVATE|PUBLIC|INTERFACE|SYSTEM|BEFORE|AFTER)$ || $argument =~ ^\$\{[A-Z0-9_]+_INCLUDE_DIRS\}$ ]] ||
            foreign+=" $argument"
        done
        [[ -n $foreign ]] || continue
        echo "$file:$number: target_include_directories($target ...):${foreign}: an include path around the layers;" \
             "headers are named from the repository root, and a library reaches another's by a link" ;;
    esac
    status=1
  done < <(grep -rnE --include=CMakeLists.txt --include='*.cmake' 'link_libraries|include_directories|add_library' \
             "$root/CMakeLists.txt" "${tops[@]}" 2>/dev/null || true)
  for target in "${library_order[@]}"; do
    for token in ${library_private[$target]}; do
      if [[ -n ${library_folder[$token]:-} ]]; then
        echo "${library_list[$target]}: $target has $token in PRIVATE_DEPS: a link between libraries is public (DEPS)"
        status=1
      fi
    done
    for token in ${foreign_deps[$target]}; do
      echo "${library_list[$target]}: $target links $token, which is no library, Qt module or system library" \
           "this check lists (system_libraries in scripts/check-layers.sh)"
      status=1
    done
  done
  return $status
}

# Reports a subsystem that the top-level CMakeLists.txt adds before one it links.
check_subsystem_order() {
  local root=$1 status=0 text target top link linked pattern='set\(VELTRUM_SUBSYSTEMS([^)]*)\)'
  local -A position=() told=()
  local -a subsystems=()
  text=$(sed 's/#.*//' "$root/CMakeLists.txt" 2>/dev/null | tr '\n' ' ')
  if [[ ! $text =~ $pattern ]]; then
    echo "CMakeLists.txt: no set(VELTRUM_SUBSYSTEMS ...) listing the subsystems from the bottom layer up"
    return 1
  fi
  read -ra subsystems <<<"${BASH_REMATCH[1]}"
  for top in "${!subsystems[@]}"; do position[${subsystems[top]}]=$top; done
  for target in "${library_order[@]}"; do
    top=${library_folder[$target]%%/*}
    if [[ -z ${position[$top]+set} ]]; then
      if [[ -z ${told[$top]:-} ]]; then
        echo "CMakeLists.txt: VELTRUM_SUBSYSTEMS leaves out $top/, which builds $target"
        told[$top]=1 status=1
      fi
      continue
    fi
    for link in ${library_links[$target]}; do
      linked=${library_folder[$link]%%/*}
      [[ $linked != "$top" && -n ${position[$linked]+set} ]] || continue
      if ((position[$linked] > position[$top])) && [[ -z ${told[$top:$linked]:-} ]]; then
        echo "CMakeLists.txt: VELTRUM_SUBSYSTEMS lists $top before $linked, which $top/ links ($target):" \
             "list the subsystems from the bottom layer up"
        told[$top:$linked]=1 status=1
      fi
    done
  done
  return $status
}

check_tree() {
  local root=$1 failures=0 line file number last text delim name from joined
  owner_cache=() qt_header_cache=()
  read_libraries "$root"
  check_table "$root" || failures=$((failures + 1))
  check_lists "$root" || failures=$((failures + 1))
  check_links "$root" || failures=$((failures + 1))
  check_subsystem_order "$root" || failures=$((failures + 1))
  read_window_folders "$root" || failures=$((failures + 1))
  read_platform_rooms "$root" || failures=$((failures + 1))
  local -a folders=()
  for name in "${!folder_library[@]}"; do
    [[ $name == */* && -n ${folder_library[${name%%/*}]:-} ]] || folders+=("$name")
  done
  # The includes, as the compiler reads them; the lines they span are no code below.
  local -A directive_lines=()
  while IFS=$'\t' read -r file number last delim name; do
    file=${file#"$root/"}
    for ((line = number; line <= last; line++)); do directive_lines[$file:$line]=1; done
    owner_of "$file"
    from=$owner
    if [[ $delim == - ]]; then
      echo "$file:$number: #include by a macro: the check cannot see what it names; name the header"
      failures=$((failures + 1))
      continue
    fi
    include_reasons "$root" "$file" "$from" "$delim" "$name"
    if ((${#reasons[@]} > 0)); then
      printf -v joined '%s; ' "${reasons[@]}"
      [[ $delim == '<' ]] && name="<$name>" || name="\"$name\""
      echo "$file:$number: #include $name: ${joined%; }"
      failures=$((failures + 1))
    fi
  done < <(((${#folders[@]} == 0)) || library_text_files "${folders[@]/#/$root/}" | include_directives)
  while IFS= read -r line; do
    read_hit "$root" "$line"
    [[ -z ${directive_lines[$file:$number]:-} ]] || continue
    owner_of "$file"
    from=$owner
    strip_comment "$text"
    name=${file#"$window_library/"}
    if [[ $from == "${folder_library[$window_library]:-}" && -n ${lookup_folders[${name%%/*}]:-} &&
          $code =~ $tree_lookup ]]; then
      name=${BASH_REMATCH[2]}
      if [[ -n ${fillers[$file]:-} || $code =~ $tree_lookup_on_object ]]; then
        echo "$file:$number: $name: a lookup through the object tree from the window's owners down (on another" \
             "object, or in a source that fills a record, a method of the window): take the widget from the panels the owner is given"
        failures=$((failures + 1))
        continue
      fi
    fi
    system_side "$file" "$from"
    [[ -n $outside ]] || continue
    if [[ $code =~ $stdio_file_call ]]; then
      name=${BASH_REMATCH[3]%%[[:space:](]*}
      echo "$file:$number: $name(): file call $outside: open data files through" \
           "platform::OpenDataFile, replace kept files through platform/replacement/FileReplace.h"
    elif [[ $code =~ $os_facility_call ]]; then
      echo "$file:$number: ${BASH_REMATCH[3]}(): operating-system facility $outside: $instead"
    elif [[ $code =~ $os_facility_class ]]; then
      echo "$file:$number: ${BASH_REMATCH[2]}: operating-system facility $outside: $instead"
    elif [[ $code =~ $c_linkage ]] || { without_strings "$code" && [[ $bare =~ $hand_made_call ]]; }; then
      name=${BASH_REMATCH[2]:-extern \"C\"}
      echo "$file:$number: $name: a system call made by hand $outside (an asm statement, a C function" \
           "declared in the source, the C library's syscall): $instead"
    else
      continue
    fi
    failures=$((failures + 1))
  done < <(((${#folders[@]} == 0)) ||
             grep -rnIE --exclude=CMakeLists.txt --exclude='*.cmake' --exclude='*.md' \
               -e "$stdio_file_call" -e "$os_facility_call" -e "$os_facility_class" -e "$hand_made_call" \
               -e "$c_linkage" -e "$tree_lookup" "${folders[@]/#/$root/}")
  if ((failures > 0)); then
    echo "check-layers: the layering is broken (lines above)" >&2
    return 1
  fi
}

# Writes the self-test's sound tree at DIR: a few libraries and sub-libraries, a header
# library, the layers table, and one include of each kind that must pass.
write_sound_tree() {
  local tree=$1
  mkdir -p "$tree"/{platform/{toolkit,pure,removal/detail},scan/detail,storage/utils,mainwindow/{export,window,views,shared},docs,bench}
  put() { printf '%s\n' "${@:2}" >"$tree/$1"; }
  put CMakeLists.txt 'project(Tree)' '# Bottom layer up.' 'set(VELTRUM_SUBSYSTEMS platform scan' '    storage mainwindow)' \
    'target_link_libraries(tool PRIVATE veltrum_scan)  # a program may link a library'
  put bench/CMakeLists.txt 'target_link_libraries(scan_bench PRIVATE veltrum_scan)'
  put platform/CMakeLists.txt 'veltrum_library(veltrum_platform PRIVATE_DEPS PkgConfig::LIBUDEV ${CMAKE_DL_LIBS})  # no Qt' \
    'target_include_directories(veltrum_platform PRIVATE ${LIBMTP_INCLUDE_DIRS})  # a system package'
  put platform/toolkit/CMakeLists.txt \
    'veltrum_header_library(veltrum_form_interface HEADERS FormInterface.h DEPS Qt6::Core)' \
    'veltrum_library(veltrum_toolkit DEPS veltrum_platform veltrum_form_interface Qt6::Widgets' '  PRIVATE_DEPS Qt6::DBus)'
  put scan/CMakeLists.txt 'veltrum_library(veltrum_scan SOURCES ${sources} DEPS veltrum_platform)'
  put storage/utils/CMakeLists.txt 'veltrum_library(veltrum_storage_utils DEPS veltrum_platform Qt6::Core)'
  put storage/CMakeLists.txt 'add_subdirectory(utils)' 'veltrum_library(veltrum_storage' \
    '  DEPS veltrum_storage_utils veltrum_form_interface Qt6::Core' '  EXPOSED storage/detail/Codec.h)'
  put mainwindow/export/CMakeLists.txt 'veltrum_library(veltrum_export DEPS veltrum_scan)'
  put mainwindow/CMakeLists.txt 'veltrum_library(veltrum_mainwindow DEPS veltrum_export veltrum_toolkit Qt6::Widgets)'
  put docs/ARCHITECTURE.md '# Layers' '' "$table_header" '|---|---|---|---|' \
    '| `platform/` | | | `PkgConfig::LIBUDEV`, `${CMAKE_DL_LIBS}` |' \
    '| `platform/toolkit/FormInterface.h` | | Core | |' \
    '| `platform/toolkit/` | `platform/`, `platform/toolkit/FormInterface.h` | Widgets | `Qt6::DBus` |' \
    '| `storage/utils/` | `platform/` | Core | |' \
    '| `scan/` | `platform/` | | |' \
    '| `storage/` | `storage/utils/`, `platform/toolkit/FormInterface.h` | Core | |' \
    '| `mainwindow/export/` | `scan/` | | |' \
    '| `mainwindow/` | `mainwindow/export/`, `platform/toolkit/` | Widgets | |' \
    '' 'Prose after the table.' '' "$owners_header" '|---|---|---|---|---|' \
    '| `TViews` | `views/Views.h` (`TViewsWindow`) | the results | `views/MainWindowViews.cpp` | pages |' \
    '' "$folders_header" '|---|---|---|' \
    '| `window/` | `views/` | the window |' \
    '| `views/` | `shared/` | the views |' \
    '| `shared/` | | what the window and its owners share |' '' 'Prose after the tables.' \
    '' "$rooms_header" '|---|---|---|' \
    '| `platform/removal/` | `platform/`, `platform/pure/` | the delete |' \
    '| `platform/` | `platform/pure/` | the boundary |' \
    '| `platform/pure/` | | no system |' '' 'Prose after the rooms.'
  put platform/Files.cpp '#include "platform/Files.h"' '#include <unistd.h>' '#include <sys/stat.h>' \
    '#include <filesystem>' 'FILE* file = std::fopen(path, "r");' 'std::remove(path.c_str());' \
    'const int fd = mkstemp(name);' 'std::system(command);' 'asm volatile("pause");' \
    'extern "C" int close(int fd);' 'const long pid = ::syscall(39);'
  put platform/toolkit/Canvas.cpp '#include "platform/Files.h"' '#include <QWidget>' '#include <ctime>' \
    '#include <QDBusConnection>' '#include <QProcess>' 'QProcess process;'
  put platform/toolkit/Canvas.h '#pragma once' '#include <QWidget>'
  put platform/Files.h '#pragma once' '#include <cstdio>'
  put platform/Platform.h '//   - Files.h  files' '//   - Delete.h  the delete' '//   - Text.h  text' \
    '//   - Words.h  words' '#include "platform/Files.h"' '#include "platform/removal/Delete.h"' \
    '#include "platform/pure/Text.h"' '#include "platform/pure/Words.h"'
  put platform/pure/Text.h '#pragma once' '#include <string>' '#include "platform/pure/Words.h"' \
    'std::string Shown(std::string_view text);  // no fopen( here, nor syscall' \
    '// #include "platform/removal/Delete.h" in a comment is none' '/* nor in a block' \
    '#include "platform/removal/Delete.h" */' 'inline const char* kOpener = "/*";' \
    "inline const char kQuote = '\"', kSlash = '/';" "inline constexpr long kMillion = 1'000'000;" \
    'inline const char* kRaw = R"x(' '#include "platform/removal/Delete.h" /* )x";'
  put platform/pure/Words.h '#pragma once'
  put platform/removal/Delete.h '#pragma once' '#include "platform/pure/Text.h"'
  put platform/removal/Delete.cpp '#include "platform/removal/Delete.h"' '#include "platform/removal/detail/Record.h"' \
    '#include "platform/Files.h"' '#include <unistd.h>' 'const long pid = ::syscall(39);'
  put platform/removal/detail/Record.h '#pragma once' '#include "platform/Files.h"'
  put platform/toolkit/FormInterface.h '#include <QObject>'
  put scan/Scan.cpp '#include "scan/Scan.h"' '#include "scan/detail/Pool.h"' '#include "platform/Files.h"' \
    '#include <cstdint>' '#include <immintrin.h>' '  // std::fopen(path, "r") is not called here' \
    'list.erase(std::remove(list.begin(), list.end(), x), list.end());' 'std::fflush(stdout);' \
    'catch (const std::system_error& e) {}' 'const auto locale = QLocale::system();' 'file_system(x); item.system();' \
    'QFile::remove(name); file.remove(); item->rename(name);'
  put scan/detail/Table.inc '#include "scan/detail/Pool.h"'
  put scan/detail/Pool.cpp '#include "scan/detail/Pool.h"' 'extern "C++" { int Plain(); }' \
    'const char* kHint = "asm and syscall are words here";  // as is extern "C" in a comment'
  put scan/detail/Pool.h '#pragma once'
  put scan/Scan.h '// What scan/ offers:' '//   - Records.h  the records' '#pragma once' '#include "scan/Records.h"'
  put scan/Records.h '#pragma once'
  put storage/utils/Utils.cpp '#include "storage/utils/detail/Reg.h"' '#include "Version.h"' '#include <QString>'
  put storage/utils/Version.h.in '#define VERSION "@VERSION@"'
  put storage/Store.cpp '#include "platform/toolkit/FormInterface.h"' '#include "storage/detail/Codec.h"' \
    '#include "storage/utils/Utils.h"' '#include <QtCore/QString>' '#include <strings.h>'
  put mainwindow/export/Csv.cpp '#include "scan/Scan.h"' '#include "platform/Files.h"' '#include <cstdio>'
  put mainwindow/export/Csv.h '#include <string>'
  put mainwindow/window/Main.cpp '#include "mainwindow/export/Csv.h"' '#include "scan/Scan.h"' '#include <QWidget>' \
    '#include <qdrawutil.h>' '#include <QImage>' '#include "moc_Main.cpp"'
  put mainwindow/window/MainWindow.h '#pragma once' '#include "mainwindow/views/Views.h"'
  put mainwindow/window/Window.cpp '#include "mainwindow/window/MainWindow.h"' '#include "mainwindow/shared/Controls.h"' \
    'auto* label = panel->findChild<QLabel*>(QStringLiteral("lblStatus"));'
  put mainwindow/views/Views.h '#pragma once' '#include "mainwindow/shared/Controls.h"'
  put mainwindow/views/Views.cpp '#include "mainwindow/views/Views.h"' 'const auto labels = findChildren<QLabel*>();' \
    '// bar->findChild<QLabel*>() is no code'
  put mainwindow/views/MainWindowViews.cpp '#include "mainwindow/window/MainWindow.h"' '#include "mainwindow/views/Views.h"'
  put mainwindow/shared/Controls.h '#pragma once'
  put mainwindow/views/README.md '#include "storage/Store.h"  (prose is not code)'
}

# Writes a few of Qt's headers at DIR, each in its module's folder.
write_qt_headers() {
  local module header
  for header in QtCore/QObject QtCore/QString QtCore/qglobal.h QtGui/QImage QtWidgets/QWidget \
                QtWidgets/qdrawutil.h QtDBus/QDBusConnection; do
    mkdir -p "$1/${header%/*}"
    : >"$1/$header"
  done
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
  printf '\x89PNG\x00\n#include "storage/Store.h"\n' >"$tree/mainwindow/views/Icon.png"  # binary: not read
  write_qt_headers "$scratch/qt"
  qt_headers=$scratch/qt
  local -A saved=()
  keep() {
    local content=
    [[ -z ${saved[$1]+set} ]] || return 0
    IFS= read -r -d '' content <"$1" || true
    saved[$1]=$content
  }
  # plant FILE LINE appends a line; swap FILE OLD NEW replaces the first OLD.
  plant() { keep "$1"; printf '%s\n' "$2" >>"$1"; }
  # make FILE LINE writes a file the sound tree does not hold (in folders it may not hold).
  local -a made=()
  make() {
    local made_top=$1 folder=${1%/*}
    while [[ ! -d $folder ]]; do made_top=$folder; [[ $folder == */* ]] && folder=${folder%/*} || break; done
    made+=("$made_top")
    mkdir -p "${1%/*}"
    printf '%s\n' "$2" >"$1"
  }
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
  local nl=$'\n' bq='`' bs='\'
  local platform_row="| ${bq}platform/${bq} | | | ${bq}PkgConfig::LIBUDEV${bq}, ${bq}\${CMAKE_DL_LIBS}${bq} |"
  local scan_row="| ${bq}scan/${bq} | ${bq}platform/${bq} | | |"
  local utils_row="| ${bq}storage/utils/${bq} | ${bq}platform/${bq} | Core | |"
  local scan_deps='DEPS veltrum_platform)' export_deps='DEPS veltrum_scan)' utils_deps='DEPS veltrum_platform Qt6::Core)'
  # case -> expected reason | what to do in the tree
  local -A cases=(
    [sound]='|:'
    [upward]='scan/ does not link mainwindow/|plant scan/Scan.cpp "#include \"mainwindow/Main.h\""'
    [sideways]='scan/ does not link storage/utils/|plant scan/Scan.cpp "#include \"storage/utils/Utils.h\""'
    [sub-library-to-parent]='mainwindow/export/ does not link mainwindow/|plant mainwindow/export/Csv.cpp "#include \"mainwindow/Main.h\""'
    [angle-brackets]='platform/ does not link scan/|plant platform/Files.cpp "  #  include <scan/Scan.h>"'
    [header-library-lends-only-its-headers]='storage/ does not link platform/toolkit/|plant storage/Store.cpp "#include \"platform/toolkit/Canvas.h\""'
    [relative-up]='relative path|plant scan/Scan.cpp "#include \"../platform/Files.h\""'
    [relative-beside]='relative path|plant mainwindow/window/Main.cpp "#include \"MainWindow.h\""'
    [other-detail]='detail header of scan/|plant mainwindow/window/Main.cpp "#include \"scan/detail/Pool.h\""'
    [exposed-detail]='detail header of storage/|plant mainwindow/window/Main.cpp "#include \"storage/detail/Codec.h\""'
    [parent-detail]='detail header of storage/|plant storage/utils/Utils.cpp "#include \"storage/detail/Codec.h\""'
    [sub-library-detail]='detail header of storage/utils/|plant storage/Store.cpp "#include \"storage/utils/detail/Reg.h\""'
    [qt-class]='scan/ links no Qt|plant scan/Scan.cpp "#include <QString>"'
    [qt-lower-case]='platform/ links no Qt|plant platform/Files.cpp "#include <qdrawutil.h>"'
    [qt-module-path]='mainwindow/export/ links no Qt|plant mainwindow/export/Csv.cpp "#include <QtCore/QString>"'
    [qt-other-module-class]='Qt Widgets header, and storage/utils/ links Qt Core only|plant storage/utils/Utils.cpp "#include <QWidget>"'
    [qt-other-module-path]='Qt Widgets header, and storage/ links Qt Core only|plant storage/Store.cpp "#include <QtWidgets/QWidget>"'
    [qt-other-module-lower-case]='Qt Widgets header, and storage/utils/|plant storage/utils/Utils.cpp "#include <qdrawutil.h>"'
    [qt-private-module-not-lent]='Qt DBus header, and mainwindow/ links Qt|plant mainwindow/window/Main.cpp "#include <QDBusConnection>"'
    [include-in-any-file]='scan/ does not link mainwindow/|plant scan/detail/Table.inc "#include \"mainwindow/Main.h\""'
    [stdio-open]='scan/Scan.cpp:13: fopen(): file call outside platform/|plant scan/Scan.cpp "  FILE* f = std::fopen(path.c_str(), \"rb\");"'
    [stdio-remove]='remove(): file call outside platform/|plant mainwindow/window/Main.cpp "if (::remove(name.c_str()) != 0) return;"'
    [stdio-rename]='rename(): file call outside platform/|plant storage/Store.cpp "std::rename(from, to);"'
    [stdio-popen]='popen(): file call outside platform/|plant mainwindow/export/Csv.cpp "auto* pipe = popen(command, \"r\");"'
    [link-call]='scan/CMakeLists.txt:2: target_link_libraries(veltrum_scan ...)|plant scan/CMakeLists.txt "target_link_libraries(veltrum_scan PRIVATE Qt6::Core)"'
    [link-call-elsewhere]='bench/CMakeLists.txt:2: target_link_libraries(veltrum_platform ...)|plant bench/CMakeLists.txt "target_link_libraries(veltrum_platform PUBLIC dl)"'
    [link-libraries]='storage/CMakeLists.txt:5: link_libraries|plant storage/CMakeLists.txt "link_libraries(Qt6::Widgets)"'
    [include-path-library]='target_include_directories(veltrum_scan ...): ../mainwindow: an include path around the layers|plant scan/CMakeLists.txt "target_include_directories(veltrum_scan PUBLIC ../mainwindow)"'
    [include-path-next-line]='target_include_directories(veltrum_storage ...): ..: an include path around the layers|plant storage/CMakeLists.txt "target_include_directories(veltrum_storage${nl}  PRIVATE ..)"'
    [include-path-folder]='storage/CMakeLists.txt:5: include_directories: an include path|plant storage/CMakeLists.txt "include_directories(../scan)"'
    [plain-add-library]='scan/CMakeLists.txt:2: add_library(scan_helpers ...)|plant scan/CMakeLists.txt "add_library(scan_helpers STATIC Helpers.cpp)"'
    [foreign-dependency]='veltrum_scan links scan_helpers, which is no library|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform scan_helpers)"'
    [public-header-lends-private-qt]='Qt DBus header in a public header, and platform/toolkit/ lends Qt|plant platform/toolkit/Canvas.h "#include <QDBusConnection>"'
    [platform-header-lends-filesystem]='platform/Files.h:3: #include <filesystem>: a platform/ header lends <filesystem>|plant platform/Files.h "#include <filesystem>"'
    [macro-include]='scan/Scan.cpp:13: #include by a macro|plant scan/Scan.cpp "#include SCAN_CONFIG_HEADER"'
    [os-process]='mainwindow/window/Main.cpp:7: system(): operating-system facility outside platform/|plant mainwindow/window/Main.cpp "  std::system(command.c_str());"'
    [os-temporary-file]='mkstemp(): operating-system facility outside platform/|plant scan/Scan.cpp "  const int fd = mkstemp(name);"'
    [os-temporary-folder]='mkdtemp(): operating-system facility outside platform/|plant storage/Store.cpp "  char* made = ::mkdtemp(name);"'
    [os-facility-class]='QSaveFile: operating-system facility outside platform/|plant mainwindow/export/Csv.cpp "  QSaveFile file(path);"'
    [os-facility-include]='#include <QFileSystemWatcher>: operating-system facility outside platform/|plant mainwindow/window/Main.cpp "#include <QFileSystemWatcher>"'
    [os-facility-lock]='QLockFile: operating-system facility|plant storage/Store.cpp "  QLockFile lock(path + \".lock\");"'
    [os-facility-mounts]='QStorageInfo: operating-system facility|plant mainwindow/window/Main.cpp "  const QStorageInfo volume(path);"'
    [os-facility-process]='QProcess: operating-system facility|plant mainwindow/window/Main.cpp "  QProcess::startDetached(program, arguments);"'
    [private-library-link]='veltrum_scan has veltrum_storage_utils in PRIVATE_DEPS|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform PRIVATE_DEPS veltrum_storage_utils)" && swap docs/ARCHITECTURE.md "$scan_row" "| ${bq}scan/${bq} | ${bq}platform/${bq} | | ${bq}veltrum_storage_utils${bq} |"'
    [private-link-not-in-table]='scan/ links privately Qt6::DBus in scan/CMakeLists.txt, the table says nothing|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform PRIVATE_DEPS Qt6::DBus)"'
    [table-private-link-not-built]='scan/ links privately nothing in scan/CMakeLists.txt, the table says Qt6::DBus|swap docs/ARCHITECTURE.md "$scan_row" "| ${bq}scan/${bq} | ${bq}platform/${bq} | | ${bq}Qt6::DBus${bq} |"'
    [subsystem-order]='VELTRUM_SUBSYSTEMS lists scan before platform|swap CMakeLists.txt "platform scan" "scan platform"'
    [subsystem-left-out]='VELTRUM_SUBSYSTEMS leaves out storage/|swap CMakeLists.txt "    storage mainwindow)" "    mainwindow)"'
    [os-header]='operating-system header|plant scan/Scan.cpp "#include <unistd.h>"'
    [os-folder]='operating-system header|plant mainwindow/window/Main.cpp "#include <sys/stat.h>"'
    [os-clock]='operating-system header|plant storage/utils/Utils.cpp "#include <ctime>"'
    [os-service-library]='operating-system header|plant mainwindow/export/Csv.cpp "#include <libudev.h>"'
    [header-not-included-by-list]='does not #include "scan/Records.h"|swap scan/Scan.h "#include \"scan/Records.h\"" ""'
    [header-not-described-by-list]='no "//   - Records.h" line|swap scan/Scan.h "//   - Records.h  the records" "//"'
    [link-not-in-table]='the table says scan/ and|swap mainwindow/export/CMakeLists.txt "$export_deps" "DEPS veltrum_scan veltrum_storage_utils)"'
    [qt-not-in-table]='and Qt Core in scan/CMakeLists.txt|swap scan/CMakeLists.txt "$scan_deps" "DEPS veltrum_platform Qt6::Core)"'
    [table-link-not-built]='the table says platform/ storage/utils/|swap docs/ARCHITECTURE.md "$scan_row" "| ${bq}scan/${bq} | ${bq}platform/${bq}, ${bq}storage/utils/${bq} | | |"'
    [library-without-row]='has no row|swap docs/ARCHITECTURE.md "$scan_row$nl" ""'
    [row-without-library]='which no CMakeLists.txt builds|swap docs/ARCHITECTURE.md "$scan_row" "$scan_row$nl| ${bq}gone/${bq} | | |"'
    [link-cycle]='storage/utils/ links storage/, which is not below it|swap storage/utils/CMakeLists.txt "$utils_deps" "DEPS veltrum_platform veltrum_storage Qt6::Core)" && swap docs/ARCHITECTURE.md "$utils_row" "| ${bq}storage/utils/${bq} | ${bq}platform/${bq}, ${bq}storage/${bq} | Core | |"'
    [link-up-the-table]='not below it|swap docs/ARCHITECTURE.md "$scan_row$nl" "" && swap docs/ARCHITECTURE.md "$platform_row" "$scan_row$nl$platform_row"'
    [asm-statement]='scan/Scan.cpp:13: asm: a system call made by hand outside platform/|plant scan/Scan.cpp "  asm volatile(\"syscall\" : \"=a\"(result) : \"a\"(39));"'
    [c-function-by-hand]='extern "C": a system call made by hand outside platform/|plant storage/Store.cpp "extern \"C\" int unlink(const char* path);"'
    [syscall-by-number]='syscall: a system call made by hand outside platform/|plant mainwindow/export/Csv.cpp "  const long pid = ::syscall(39);"'
    [window-folder-up]='mainwindow/shared/Controls.h:2: #include "mainwindow/views/Views.h": views/ is not among the folders shared/ includes|plant mainwindow/shared/Controls.h "#include \"mainwindow/views/Views.h\""'
    [window-header-below-the-window]='window/ is not among the folders views/ includes|plant mainwindow/views/Views.cpp "#include \"mainwindow/window/MainWindow.h\""'
    [window-folder-without-row]='mainwindow/records/Records.h: in no folder of the window|make mainwindow/records/Records.h "#pragma once"'
    [window-file-outside-folders]='mainwindow/Loose.cpp: in no folder of the window|make mainwindow/Loose.cpp "int Loose();"'
    [window-row-includes-up]='folder views/ includes window/, which is not below it|swap docs/ARCHITECTURE.md "| ${bq}views/${bq} | ${bq}shared/${bq} |" "| ${bq}views/${bq} | ${bq}shared/${bq}, ${bq}window/${bq} |"'
    [window-row-without-folder]='lists gone/, which mainwindow/ does not hold|swap docs/ARCHITECTURE.md "| ${bq}shared/${bq} | |" "| ${bq}gone/${bq} | | gone |$nl| ${bq}shared/${bq} | |"'
    [room-up]='platform/Files.cpp:12: #include "platform/removal/Delete.h": platform/removal/ is not among the rooms platform/ includes|plant platform/Files.cpp "#include \"platform/removal/Delete.h\""'
    [room-detail-up]='platform/removal/ is not among the rooms platform/pure/ includes|plant platform/pure/Words.h "#include \"platform/removal/detail/Record.h\""'
    [pure-room-includes-the-boundary]='platform/pure/Text.h:13: #include "platform/Files.h": platform/ is not among the rooms platform/pure/ includes|plant platform/pure/Text.h "#include \"platform/Files.h\""'
    [room-up-doubled-slash]='platform/pure/Text.h:13: #include "platform//removal/Delete.h": platform/removal/ is not among the rooms platform/pure/ includes|plant platform/pure/Text.h "#include \"platform//removal/Delete.h\""'
    [room-up-doubled-slash-from-the-boundary]='platform/Files.cpp:12: #include "platform/removal//Delete.h": platform/removal/ is not among the rooms platform/ includes|plant platform/Files.cpp "#include \"platform/removal//Delete.h\""'
    [room-up-dot-segments]='<platform/pure/../removal/Delete.h>: relative path: name the header from the repository root; platform/removal/ is not among the rooms platform/pure/|plant platform/pure/Text.h "#include <platform/pure/../removal/Delete.h>"'
    [room-up-continued-name]='platform/pure/Text.h:13: #include "platform/removal/Delete.h": platform/removal/ is not among|plant platform/pure/Text.h "#include \"platform/rem${bs}${nl}oval/Delete.h\""'
    [room-up-continued-keyword]='platform/pure/Text.h:13: #include "platform/removal/Delete.h": platform/removal/ is not among|plant platform/pure/Text.h "%:inc${bs}  ${nl}lude \"platform/removal/Delete.h\""'
    [room-up-comment-in-directive]='platform/removal/ is not among the rooms platform/pure/|plant platform/pure/Text.h "# /* why */ include \"platform/removal/Delete.h\""'
    [room-up-after-a-block-comment]='platform/pure/Text.h:13: #include "platform/removal/Delete.h": platform/removal/ is not among|plant platform/pure/Text.h "/* a note${nl}*/ #include \"platform/removal/Delete.h\""'
    [room-up-import]='platform/removal/ is not among the rooms platform/pure/|plant platform/pure/Text.h "#import \"platform/removal/Delete.h\""'
    [room-up-include-next]='platform/removal/ is not among the rooms platform/|plant platform/Files.cpp "#include_next <platform/removal/Delete.h>"'
    [sub-library-detail-doubled-slash]='storage/Store.cpp:6: #include "storage//utils/detail/Reg.h": detail header of storage/utils/|plant storage/Store.cpp "#include \"storage//utils/detail/Reg.h\""'
    [os-header-dot-segment]='<./unistd.h>: relative path: name the header from the repository root; operating-system header|plant scan/Scan.cpp "#include <./unistd.h>"'
    [room-without-row]='platform/writes/Write.cpp: in no room of the platform|make platform/writes/Write.cpp "int Write();"'
    [room-row-includes-up]='the room platform/pure/ includes platform/removal/, which is not below it|swap docs/ARCHITECTURE.md "| ${bq}platform/pure/${bq} | |" "| ${bq}platform/pure/${bq} | ${bq}platform/removal/${bq} |"'
    [room-row-without-folder]='lists platform/gone/, which is no folder|swap docs/ARCHITECTURE.md "| ${bq}platform/pure/${bq} | | no" "| ${bq}platform/gone/${bq} | | gone |$nl| ${bq}platform/pure/${bq} | | no"'
    [pure-room-os-header]='platform/pure/Words.h:2: #include <fcntl.h>: operating-system header in platform/pure/|plant platform/pure/Words.h "#include <fcntl.h>"'
    [pure-room-file-call]='platform/pure/Words.h:2: fopen(): file call in platform/pure/|plant platform/pure/Words.h "  FILE* f = std::fopen(path.c_str(), \"rb\");"'
    [pure-room-system-call]='platform/pure/Words.h:2: syscall: a system call made by hand in platform/pure/|plant platform/pure/Words.h "  const long pid = ::syscall(39);"'
    [pure-room-facility]='platform/pure/Words.h:2: mkstemp(): operating-system facility in platform/pure/|plant platform/pure/Words.h "  const int fd = mkstemp(name);"'
    [tree-lookup-on-another-object]='mainwindow/views/Views.cpp:4: findChild: a lookup through the object tree|plant mainwindow/views/Views.cpp "  auto* box = window.findChild<QWidget*>(QStringLiteral(\"pbTreemap\"));"'
    [tree-lookup-in-a-filler]='findChildren: a lookup through the object tree|plant mainwindow/views/MainWindowViews.cpp "  for (QLabel* label : findChildren<QLabel*>()) label->clear();"'
    [tree-lookup-every-widget]='allWidgets: a lookup through the object tree|plant mainwindow/shared/Controls.h "for (QWidget* widget : QApplication::allWidgets()) widget->hide();"'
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
    for file in "${made[@]}"; do rm -rf "${tree:?}/$file"; done
    saved=() made=()
  done
  if ((status == 0)); then echo "check-layers self-test: ${#cases[@]} cases pass"; fi
  return $status
}

# Sourced (scripts/check-build.sh reads the libraries and the table through it), it only
# defines its functions.
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0
if [[ ${1:-} == --self-test ]]; then
  self_test
else
  find_qt_headers
  check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
