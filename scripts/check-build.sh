#!/usr/bin/env bash
# Holds the layers by what the build produced, whatever the sources spell. Four checks
# read a built tree (Ninja and GCC or Clang; run after the build):
#
#   headers  the headers each library object opened (the compiler's dependency files,
#            `ninja -t deps`) belong to its own library or to one it reaches through the
#            layers table's links (docs/ARCHITECTURE.md), each through that library's
#            staged folder; Qt headers only of the Qt modules it reaches, none for a
#            library docs/library-symbols.txt keeps free of Qt; outside platform/, no
#            system header that the C++ standard library (without its file access) and
#            the library's Qt modules do not open themselves, found by preprocessing
#            probes of those headers with the build's compiler; and no public header of
#            platform/ that such objects open includes a system header itself but the
#            standard library's (the compiler's include tree of the header alone, -H);
#            in platform/, each header of its own an object opened lies in the
#            object's room or one the rooms table lets that room reach;
#   flags    the include paths, options and rules CMake generated for each object are
#            the staged folders and Qt folders the table gives its library, in option
#            shapes this check knows, and nothing else; the libraries CMake builds a
#            library after (its link dependencies) are the ones the table lets it reach;
#            an archive holds its own objects only; a program built in a library's folder
#            links without library search paths or linker options the check does not know;
#   symbols  every undefined symbol of a library's objects (`nm`, demangled) is defined
#            by the library itself, by one it reaches (the table), or outside the
#            project as docs/library-symbols.txt allows: the C++ runtime but for its file
#            access, the maths library, the C library's calls on its reviewed list, and
#            the Qt classes and functions named for the library, of the Qt modules it
#            reaches, where Qt's file, folder, process, loader and environment classes,
#            and any Qt member handed a file, a folder or a URL (found in Qt's headers),
#            are refused outside platform/ but for the reviewed exceptions the list
#            names, each for the sources its line names (a line naming a source its
#            library does not hold is refused). The objects of platform/pure/, the room
#            that touches no system, are held as those outside platform/: the C
#            library's calls on the list, no system library, no file access. Inside
#            platform/, calls that resolve a path afresh (realpath, Qt's canonical
#            paths) are allowed only in the objects the list names. In every library,
#            platform/ too, the calls made in one place only (held_calls: a thread
#            started, a thread_local's destructor registered, a file lock, a wait with
#            no deadline, an event loop run) are allowed only in the objects its home
#            lines name;
#   code     no object outside platform/ (nor in platform/pure/) holds an instruction
#            that enters the kernel (an asm statement's system call leaves no symbol);
#            an object a libc line allows syscall makes only the system calls the line
#            names (the numbers its code hands to syscall, read back from each call in
#            its disassembly).
#
#   scripts/check-build.sh BUILD [ROOT]       check the tree built at BUILD from ROOT
#   scripts/check-build.sh --write-symbols BUILD [ROOT]
#                                             rewrite the Qt names of ROOT's list from
#                                             BUILD (after review; the rest is kept)
#   scripts/check-build.sh --self-test        plant each break in a small built project
#
# Prints one line per finding (check: library: what: why) and exits 1 when there is any.
set -euo pipefail
readonly check_build_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$check_build_dir/check-layers.sh"

readonly symbols_doc=docs/library-symbols.txt

# The C++ standard library's headers (and the C library's that C++ names), each of which a
# library may open, and the headers they open in turn, but for the file access
# (<filesystem>, <fstream>: platform/'s OpenDataFile and FileReplace stand for them),
# signals (<csignal>: process control) and the clock (<ctime>: platform/LocalTime.h).
readonly standard_headers='algorithm any array atomic barrier bit bitset cassert cctype cerrno
  cfenv cfloat charconv chrono cinttypes climits clocale cmath codecvt compare complex
  concepts condition_variable coroutine csetjmp cstdarg cstddef cstdint cstdio cstdlib
  cstring cuchar cwchar cwctype deque exception execution forward_list functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view syncstream
  system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
  utility valarray variant vector version
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h stdarg.h
  stddef.h stdint.h stdio.h stdlib.h string.h uchar.h wchar.h wctype.h'

# Symbols the linker itself provides.
readonly linker_symbols='_GLOBAL_OFFSET_TABLE_ __dso_handle __tls_get_addr _DYNAMIC'

# What the table and the build say: read_reach, choose_probes and check_built_tree fill them.
declare -A lib_reach=()     # target -> space-padded targets it reaches per the table (header libraries too)
declare -A lib_modules=()   # target -> space-padded Qt modules its sources may use (with what they need)
declare -A lib_name=()      # target -> its name in the table ("scan/")
declare -A target_named=()  # table name -> target
declare -A lib_archive=()   # target -> its archive, from BUILD
declare -A probe_key=()     # target -> the probe whose headers it may open: "qt", or "-" without Qt

# Sets the reach and Qt modules of every library from the layers table: the links of its
# row and of theirs in turn, their Qt modules and the modules these need, and the Qt
# modules its own row links privately.
read_reach() {
  local target name module modules
  lib_reach=() lib_modules=() lib_name=() target_named=()
  for target in "${library_order[@]}"; do
    table_name "$target"
    lib_name[$target]=$name
    target_named[$name]=$target
  done
  for target in "${library_order[@]}"; do
    reach_of "$target"
    modules=${lib_modules[$target]}
    for module in ${row_private[${lib_name[$target]}]:-}; do
      if [[ $module == Qt6::* ]]; then with_needs "${module#Qt6::}" "$modules"; fi
    done
    lib_modules[$target]=$modules
  done
}

# Fills lib_reach[TARGET] and lib_modules[TARGET] (public modules only) from the table.
reach_of() {
  local target=$1 name link linked member module
  [[ -z ${lib_reach[$target]+set} ]] || return 0
  lib_reach[$target]=" "
  local closure=" " modules=" "
  name=${lib_name[$target]}
  for module in ${row_qt[$name]:-}; do with_needs "$module" "$modules"; done
  for link in ${row_links[$name]:-}; do
    linked=${target_named[$link]:-}
    [[ -n $linked ]] || continue
    reach_of "$linked"
    for member in "$linked" ${lib_reach[$linked]}; do
      [[ $closure == *" $member "* ]] || closure+="$member "
    done
    for module in ${lib_modules[$linked]}; do with_needs "$module" "$modules"; done
  done
  lib_reach[$target]=$closure
  lib_modules[$target]=$modules
}

# Prints a facts file for the awk programs: one line per library (L target name folder
# platform qt-free reach modules probe), the room of platform/ that touches no system (R
# folder), one per room of platform/ (W room rooms-it-reaches, from the rooms table, with
# the list header that is in no room's way), and one per allow-list entry (A kind name
# word source, the source "*" for every object of the library).
write_facts() {
  local root=$1 target folder platform free room
  for target in "${library_order[@]}"; do
    folder=${library_folder[$target]}
    platform=0
    if [[ $folder == platform || $folder == platform/* ]]; then platform=1; fi
    free=0
    if [[ ${allowed_qt[${lib_name[$target]}]:-} == " none " ]]; then free=1; fi
    printf 'L\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$target" "${lib_name[$target]}" "$folder" "$platform" "$free" \
      "${lib_reach[$target]}" "${lib_modules[$target]}" "${probe_key[$target]:--}"
  done
  printf 'R\t%s\n' "$systemless_room"
  for room in "${!room_reach[@]}"; do printf 'W\t%s\t%s\t%s\n' "$room" "${room_reach[$room]}" "$rooms_list_header"; done
  printf '%s' "$allowed_entries"
}

# Reads ROOT's docs/library-symbols.txt: lines "KIND LIBRARY [SOURCES...] NAMES... # why",
# KIND one of libc, qt, os, resolve and home, LIBRARY a table name or * for every
# library, a SOURCE a file of the library's folder (a word ending in .cpp) whose object
# the line is for. An exception to the operating-system rule (an os line, a libc line of
# one library) names its sources: it holds for them alone, and each must be the
# library's. qt lines and "libc *" hold for every object; a resolve line names its
# sources only; a home line names its sources and then the calls held to homes
# (held_calls: a call, or a kind for all of its calls) that their objects may make. The
# C library's syscall is allowed as "syscall(NAME,...)", the system calls it may make.
declare -A allowed_qt=()
allowed_entries=
read_allow_list() {
  local root=$1 line kind name status=0 number=0 word source call
  local -a words=() sources=() names=() calls=() held=()
  allowed_qt=() allowed_entries=
  if [[ ! -f $root/$symbols_doc ]]; then
    echo "symbols: $symbols_doc is missing: it lists what each library may use from outside the project"
    return 1
  fi
  while IFS= read -r line; do
    number=$((number + 1))
    line=${line%%#*}
    read -ra words <<<"$line"
    ((${#words[@]} > 0)) || continue
    kind=${words[0]} name=${words[1]:-} sources=() names=() calls=()
    for word in "${words[@]:2}"; do
      if [[ $word == *.cpp ]]; then
        sources+=("$word")
      elif [[ $kind == libc && $word =~ ^syscall\(([a-z0-9_]+(,[a-z0-9_]+)*)\)$ ]]; then
        names+=(syscall)
        IFS=, read -ra held <<<"${BASH_REMATCH[1]}"
        calls+=("${held[@]}")
      else
        names+=("$word")
      fi
    done
    if [[ ! $kind =~ ^(libc|qt|os|resolve|home)$ || -z $name ||
          ($name != '*' && -z ${target_named[$name]:-}) || ($name == '*' && $kind != libc) ]]; then
      echo "symbols: $symbols_doc:$number: '$line': neither libc, qt, os, resolve nor home followed by a library of the layers table (or * for libc)"
      status=1
      continue
    fi
    if [[ (($kind == os || $kind == home || ($kind == libc && $name != '*')) && (${#sources[@]} == 0 || ${#names[@]} == 0)) ]] ||
       [[ ($kind == qt || $name == '*') && ${#sources[@]} != 0 ]] ||
       [[ $kind == resolve && (${#sources[@]} == 0 || ${#names[@]} != 0) ]]; then
      echo "symbols: $symbols_doc:$number: '$line': an os or home line, or a libc line of one library, names the" \
           "sources it holds for and then what they may call; a resolve line names sources only; a qt line and" \
           "\"libc *\" hold for every source and name none"
      status=1
      continue
    fi
    if [[ $kind == libc && " ${names[*]} " == *" syscall "* && ${#calls[@]} == 0 ]]; then
      echo "symbols: $symbols_doc:$number: '$line': syscall makes a system call of any number: the line names" \
           "the calls its sources may make, as syscall(futex)"
      status=1
      continue
    fi
    if [[ $kind == home ]]; then
      held=()
      for word in "${names[@]}"; do
        if [[ -n ${held_kind_calls[$word]:-} ]]; then
          held+=(${held_kind_calls[$word]})
        elif [[ -n ${held_kind[$word]:-} ]]; then
          held+=("$word")
        else
          echo "symbols: $symbols_doc:$number: '$line': $word is no call held to homes nor a kind of them" \
               "(scripts/check-build.sh, held_calls)"
          status=1
          continue 2
        fi
      done
      names=("${held[@]}")
    fi
    for source in "${sources[@]}"; do
      if ! is_source_of "$root" "${target_named[$name]}" "$source"; then
        echo "symbols: $symbols_doc:$number: '$line': $source is no source of $name (a file of its folder that no" \
             "library below it holds): an exception names the objects it holds for by their sources"
        status=1
        continue 2
      fi
    done
    if [[ $kind == qt ]]; then allowed_qt[$name]="${allowed_qt[$name]:- }${names[*]} "; fi
    if [[ $kind == resolve ]]; then names=("${sources[@]}") sources=(); fi
    ((${#sources[@]} > 0)) || sources=('*')
    for source in "${sources[@]}"; do
      for word in "${names[@]}"; do allowed_entries+="A"$'\t'"$kind"$'\t'"$name"$'\t'"$word"$'\t'"$source"$'\n'; done
      for call in "${calls[@]}"; do allowed_entries+="Y"$'\t'"$name"$'\t'"$source"$'\t'"$call"$'\n'; done
    done
  done <"$root/$symbols_doc"
  return $status
}

# Whether SOURCE (a path below the folder of TARGET, as an allow-list line names it) is a
# file of that library: in its folder and in no sub-folder that builds a library of its own.
is_source_of() {
  local root=$1 target=$2 source=$3 folder
  [[ $source != /* && /$source/ != */../* && /$source/ != */./* && -f $root/${library_folder[$target]}/$source ]] || return 1
  folder=${library_folder[$target]}/$source
  folder=${folder%/*}
  while [[ $folder != "${library_folder[$target]}" ]]; do
    [[ -z ${folder_library[$folder]:-} ]] || return 1
    folder=${folder%/*}
  done
}

# Sets `value` to the value of NAME in BUILD's CMakeCache.txt.
cache_value() {
  value=$(sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | head -n 1)
}

# Preprocesses the standard headers alone (probe "-"), and with the umbrella headers of
# every Qt module a library outside platform/ reaches (probe "qt"), and prints "P probe
# header" for every header each opened. A library with Qt may open what the second opened:
# the few system headers Qt's own open (the GL header of Qt Gui, <filesystem>) are no
# reason to tell one module's from another's.
declare -a qt_umbrellas=()
choose_probes() {
  local target module
  qt_umbrellas=()
  for target in "${library_order[@]}"; do
    probe_key[$target]=-
    [[ ${lib_modules[$target]} != " " && ${allowed_qt[${lib_name[$target]}]:-} != " none " ]] || continue
    probe_key[$target]=qt
    for module in ${lib_modules[$target]}; do
      if [[ -d $qt_headers/Qt$module && " ${qt_umbrellas[*]} " != *" Qt$module "* ]]; then qt_umbrellas+=("Qt$module"); fi
    done
  done
}

# write_probes COMPILER FLAGS (after choose_probes)
write_probes() {
  local compiler=$1 probe_dir module probe status=0
  local -a compile_flags=() include_flags=(-isystem "$qt_headers") pids=()
  read -ra compile_flags <<<"$2"
  probe_dir=$(mktemp -d)
  for module in $standard_headers; do echo "#include <$module>"; done >"$probe_dir/-.cpp"
  cp "$probe_dir/-.cpp" "$probe_dir/qt.cpp"
  for module in "${qt_umbrellas[@]}"; do
    echo "#include <$module/$module>" >>"$probe_dir/qt.cpp"
    include_flags+=(-isystem "$qt_headers/$module")
  done
  for probe in - qt; do
    "$compiler" "${compile_flags[@]}" -fPIC "${include_flags[@]}" -M -MF "$probe_dir/$probe.d" \
      -c "$probe_dir/$probe.cpp" -o /dev/null &
    pids+=($!)
  done
  for probe in "${pids[@]}"; do wait "$probe" || status=1; done
  if ((status != 0)); then
    echo "headers: the probes of the standard and Qt headers do not preprocess" >&2
  else
    for probe in - qt; do
      tr ' \\' '\n\n' <"$probe_dir/$probe.d" | awk -v key="$probe" 'NF && $0 !~ /:$/ { print "P\t" key "\t" $0 }'
    done
  fi
  rm -rf "$probe_dir"
  return $status
}

# Prints, from BUILD's build.ninja and rules, the objects ("O object target rule source"),
# their variables ("V object NAME value"), archives ("R target archive inputs"), the link
# dependencies CMake orders ("D target targets"), programs ("X target output"), link
# variables ("K output NAME value") and rule commands ("C rule command").
read_ninja() {
  local build=$1
  awk '
    function target_of(path) {
      if (match(path, /CMakeFiles\/[^\/]+\.dir\//)) return substr(path, RSTART + 11, RLENGTH - 16)
      return ""
    }
    FILENAME ~ /rules\.ninja$/ {
      if ($1 == "rule") rule = $2
      else if ($1 == "command" && $2 == "=") { sub(/^[ \t]*command = /, ""); print "C\t" rule "\t" $0 }
      next
    }
    $1 == "build" {
      edge = ""
      output = $2; sub(/:$/, "", output)
      if ($3 ~ /^CXX_COMPILER__/) {
        print "O\t" output "\t" target_of(output) "\t" $3 "\t" $4; edge = "V\t" output
      } else if ($3 ~ /^CXX_STATIC_LIBRARY_LINKER__/) {
        inputs = ""
        for (i = 4; i <= NF && $i != "||" && $i != "|"; i++) inputs = inputs " " $i
        print "R\t" output "\t" inputs; edge = "K\t" output
      } else if ($3 ~ /^CXX_EXECUTABLE_LINKER__/) {
        print "X\t" output "\t" target_of($4); edge = "K\t" output
      } else if (output ~ /^cmake_object_order_depends_target_/) {
        line = ""
        for (i = 4; i <= NF; i++)
          if ($i ~ /^cmake_object_order_depends_target_/) line = line " " substr($i, 35)
        print "D\t" substr(output, 35) "\t" line
      }
      next
    }
    /^  [A-Z_]+ = / && edge != "" {
      name = $1; value = $0; sub(/^  [A-Z_]+ = /, "", value)
      print edge "\t" name "\t" value
      next
    }
    /^$/ { edge = "" }
  ' "$build/CMakeFiles/rules.ninja" "$build/build.ninja"
}

# The awk functions the checks share: a path with "." and ".." folded; the library of a
# path of the source tree; a list of names.
readonly awk_common='
  function folded(path,   parts, count, i, out, n, stack) {
    count = split(path, parts, "/"); n = 0
    for (i = 1; i <= count; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (n > 0) n--; continue }
      stack[++n] = parts[i]
    }
    out = ""
    for (i = 1; i <= n; i++) out = out "/" stack[i]
    return out == "" ? "/" : out
  }
  function below(path, folder) { return substr(path, 1, length(folder) + 1) == folder "/" }
  function owner_in_tree(path,   probe) {
    probe = path
    while (probe != "" && probe != ".") {
      if (probe in folder_target) return folder_target[probe]
      if (probe !~ /\//) break
      sub(/\/[^\/]*$/, "", probe)
    }
    return ""
  }
  function read_fact(   parts, n, i, word) {
    if ($1 == "L") {
      name[$2] = $3; folder[$2] = $4; platform[$2] = $5; qt_free[$2] = $6
      reach[$2] = $7; modules[$2] = $8; probe[$2] = $9; folder_target[$4] = $2
      return 1
    }
    if ($1 == "A") { allowed[$2, $3, $4, $5] = 1; return 1 }
    if ($1 == "P") { opens[$2, $3] = 1; return 1 }
    if ($1 == "R") { systemless_room = $2; return 1 }
    if ($1 == "W") { room_reach[$2] = $3; rooms_list = $4; return 1 }
    return 0
  }
  # The object WHERE of library LIB makes no system call of its own: it is outside
  # platform/, or in the room of platform/ that touches no system; `off_system` says which,
  # `instead` what to do.
  function held_off_system(lib, where,   source) {
    if (!platform[lib]) { off_system = "outside platform/"; instead = "call a platform/ function instead"; return 1 }
    source = where; sub(/^.*\/CMakeFiles\/[^\/]+\.dir\//, "", source); sub(/\.o$/, "", source)
    off_system = "in " systemless_room "/"; instead = "leave the system to a room of platform/ above it"
    return systemless_room != "" && below(folder[lib] "/" source, systemless_room)
  }
  function reaches(from, to) { return index(reach[from], " " to " ") > 0 }
  function has_module(target, module) { return index(modules[target], " " module " ") > 0 }
'

# Reports each header an object of a library opened that is not its library's to open,
# from the dependency records (`ninja -t deps`) on standard input; in platform/, a header
# of a room the object's own room does not reach (the rooms table), whatever spelling or
# header brought it in.
check_headers() {
  local build=$1 root=$2 facts=$3 objects=$4 compiler_headers=$5
  awk -F'\t' -v build="$build" -v root="$root" -v qt="$qt_headers" \
    -v compiler="$compiler_headers" -v rooms_folder="$rooms_library" -v layers_doc="$layers_doc" "$awk_common"'
    # The room of platform/ a path of the repository lies in (a detail/ folder is its
    # room'"'"'s); none for the list header, which is in no room'"'"'s way.
    function room_of(relative) {
      if (relative == rooms_list) return ""
      sub(/\/[^\/]*$/, "", relative); sub(/\/detail$/, "", relative)
      return (relative in room_reach) ? relative : ""
    }
    # Why the object, of the room from_room, may not open the header of its own library at
    # RELATIVE (from the repository root).
    function room_verdict(relative,   to) {
      to = room_of(relative)
      if (from_room == "" || to == "" || to == from_room || index(room_reach[from_room], " " to " ")) return ""
      return to "/ is not among the rooms " from_room "/ includes (the platform'"'"'s rooms table, " layers_doc ")"
    }
    function verdict(lib, path,   rest, staged, owner, module, key) {
      if (below(path, build "/include")) {
        rest = substr(path, length(build) + 10); staged = rest; sub(/\/.*/, "", staged)
        if (staged == lib) return room_verdict(substr(rest, length(staged) + 2))
        if (reaches(lib, staged)) return ""
        if (staged in name) return "a header of " name[staged] ", which " name[lib] " does not link (the layers table)"
        return "a staged folder of no library"
      }
      if (below(path, build "/private")) {
        rest = substr(path, length(build) + 10); staged = rest; sub(/\/.*/, "", staged)
        if (staged == lib) return room_verdict(substr(rest, length(staged) + 2))
        return "a detail/ header of " (staged in name ? name[staged] : staged) ", private to that library"
      }
      if (below(path, build "/generated")) return ""
      if (below(path, build)) {
        if (index(path, "/" self "_autogen/") || index(path, "/CMakeFiles/" self ".dir/")) return ""
        return "a file the build made for another target"
      }
      if (below(path, root)) {
        owner = owner_in_tree(substr(path, length(root) + 2))
        if (owner == lib) return room_verdict(substr(path, length(root) + 2))
        if (owner == "") return "a file of the repository outside every library"
        return "a header of " name[owner] " from the source tree, not from a staged folder " name[lib] " reaches"
      }
      if (below(path, qt)) {
        module = substr(path, length(qt) + 2); sub(/\/.*/, "", module); sub(/^Qt/, "", module)
        if (qt_free[lib]) return "a Qt header, and " name[lib] " is to use no Qt (" symbols_doc ")"
        if (module == "" || has_module(lib, module)) return ""
        return "a Qt " module " header, and " name[lib] " reaches Qt" modules[lib] "only"
      }
      if (below(path, compiler) || platform[lib]) return ""
      if ((probe[lib], path) in opens) return ""
      return "a system header outside platform/ that neither the C++ standard library (but for its file access) nor " name[lib] "'"'"'s Qt modules open themselves"
    }
    FILENAME != "-" { if (!read_fact() && $1 == "O") { lib_of[$2] = $3; self_of[$2] = $4 }; next }
    /^[^ ]/ {
      object = $0; sub(/: #deps.*/, "", object)
      lib = (object in lib_of) ? lib_of[object] : ""; self = self_of[object]
      from_room = ""
      if (lib != "" && folder[lib] == rooms_folder) {
        source = object; sub(/^.*\/CMakeFiles\/[^\/]+\.dir\//, "", source); sub(/\.o$/, "", source)
        from_room = room_of(folder[lib] "/" source)
      }
      next
    }
    lib != "" && NF {
      path = $0; sub(/^ +/, "", path)
      if (path !~ /^\//) path = build "/" path
      path = folded(path)
      why = verdict(lib, path)
      if (why == "") next
      key = lib SUBSEP path SUBSEP why
      if (!(key in count)) { first[key] = object; order[++findings] = key }
      count[key]++
    }
    END {
      for (i = 1; i <= findings; i++) {
        split(order[i], part, SUBSEP)
        more = count[order[i]] > 1 ? " (and " count[order[i]] - 1 " more objects)" : ""
        print "headers: " name[part[1]] ": " first[order[i]] more " opened " part[2] ": " part[3]
      }
    }
  ' symbols_doc="$symbols_doc" "$facts" "$objects" -
}

# lent_by_header COMPILER FLAGS HEADER: prints "HEADER system-header" for each system
# header HEADER includes itself (as the compiler's include tree, -H, shows it) other than
# the standard library's (its file access, signals and clock count as system headers):
# what HEADER lends every includer.
lent_by_header() {
  local compiler=$1 header=$3
  local -a flags=()
  read -ra flags <<<"$2"
  printf '#include <%s>\n' "$header" |
    "$compiler" "${flags[@]}" -x c++ -M -H - 2>&1 >/dev/null |
    awk -v header="$header" -v standard=" $(echo $standard_headers) " '
      /^\.\. / {
        path = substr($0, 4); name = path; sub(/^.*\//, "", name)
        if (path !~ /^\/usr\// || path ~ /\/gcc\/[^\/]+\/[0-9]+\/include\// || path ~ /\/qt[0-9]*\//) next
        if ((path ~ /\/c\+\+\/[0-9]+\/[a-z_]+$/ || path ~ /^\/usr\/include\/[a-z]+\.h$/) && index(standard, " " name " ")) next
        print header "\t" path
      }
      /: (fatal )?error:/ { failed = 1; print > "/dev/stderr" }
      END { exit failed }'
}

# Reports each public header of platform/ and its sub-libraries that lends a system header
# to the objects outside platform/ that open it: those may not call the system, and the
# header's own declarations do not need it. Each header is preprocessed alone.
check_lent_headers() {
  local build=$1 facts=$2 objects=$3 deps=$4 ninja_facts=$5 compiler=$6 flags=$7 target header line
  # One set of options for every header: the include paths of platform/'s objects, the
  # staged folders of its header libraries and the Qt macros.
  local options
  options=$(awk -F'\t' -v build="$build" "$awk_common"'
    FILENAME != "-" { if (!read_fact() && $1 == "O" && platform[$3]) mine[$2] = 1; next }
    $1 == "V" && ($2 in mine) && ($3 == "INCLUDES" || $3 == "DEFINES") {
      n = split($4, word, " ")
      for (i = 1; i <= n; i++) {
        token = word[i]
        if (token == "-isystem") { token = token " " word[i + 1]; i++ }
        else if ($3 == "DEFINES" && token !~ /^-DQT_/) continue
        if (!(token in seen)) { seen[token] = 1; out = out " " token }
      }
    }
    END {
      for (t in platform) if (platform[t]) out = out " -I" build "/include/" t
      print out
    }' "$facts" "$objects" - <"$ninja_facts")
  # The public headers of platform/'s libraries that objects outside platform/ opened:
  # "library header objects first-object".
  awk -F'\t' -v build="$build" "$awk_common"'
    FILENAME != "-" { if (!read_fact() && $1 == "O") lib_of[$2] = $3; next }
    /^[^ ]/ {
      object = $0; sub(/: #deps.*/, "", object)
      lib = (object in lib_of) && !platform[lib_of[object]] ? lib_of[object] : ""
      next
    }
    lib != "" && NF {
      path = $0; sub(/^ +/, "", path)
      if (path !~ /^\//) path = build "/" path
      path = folded(path)
      if (!below(path, build "/include")) next
      staged = substr(path, length(build) + 10); header = staged; sub(/\/.*/, "", staged); sub(/^[^\/]*\//, "", header)
      if (!platform[staged]) next
      key = staged "\t" header
      if (!(key in count)) { first[key] = object; order[++n] = key }
      count[key]++
    }
    END { for (i = 1; i <= n; i++) print order[i] "\t" count[order[i]] "\t" first[order[i]] }
  ' "$facts" "$objects" - <"$deps" >"$deps.platform"
  # Only a header with an #include of something else than a standard header, a Qt header
  # or a header of the project can lend a system header: the compiler is asked about those
  # (a macro include, which could hide one, check-layers.sh refuses).
  local -a candidates=()
  while IFS=$'\t' read -r target header _ _; do candidates+=("$build/include/$target/$header"); done <"$deps.platform"
  ((${#candidates[@]} > 0)) || return 0
  export -f lent_by_header
  export standard_headers
  local tops=" " folder
  for folder in "${library_folder[@]}"; do [[ $tops == *" ${folder%%/*} "* ]] || tops+="${folder%%/*} "; done
  awk -v standard=" $(echo $standard_headers) " -v tops="$tops" -v build="$build" '
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
      name = $0; sub(/^[^<"]*[<"]/, "", name); sub(/[>"].*$/, "", name); top = name; sub(/\/.*/, "", top)
      if (index(standard, " " name " ") || name ~ /^(Q[A-Za-z0-9_]*|Qt[A-Za-z]+\/.+|q[a-z0-9_]+\.h)$/ || (name ~ /\// && index(tops, " " top " "))) next
      if (!(FILENAME in told)) { told[FILENAME] = 1; header = substr(FILENAME, length(build) + 10); sub(/^[^\/]*\//, "", header); print header }
    }' "${candidates[@]}" | while IFS= read -r header; do
    printf 'lent_by_header %q %q %q\n' "$compiler" "$flags $options" "$header"
  done | run_together >"$deps.lent" ||
    echo "headers: a public header of platform/ does not preprocess alone" >&2
  awk -F'\t' "$awk_common"'
    FILENAME != "-" { read_fact(); next }
    /^@/ {
      header = substr($1, 2)
      if (!(header in lent)) lent[header] = $2
      more[header]++
      next
    }
    $2 in lent {
      print "headers: " name[$1] ": " $2 ", opened by " $3 " objects outside platform/ (" $4 " first), lends " lent[$2] \
        (more[$2] > 1 ? " (and " more[$2] - 1 " headers it opens)" : "") \
        ": a platform/ public header includes only what its own declarations need; what needs the system goes in its .cpp"
    }
  ' "$facts" - < <(sed 's/^/@/' "$deps.lent"; cat "$deps.platform")
}

# Reports include paths, options, rules, link dependencies, archives and program links
# that CMake generated outside what the layers table gives a library.
check_flags() {
  local build=$1 root=$2 facts=$3 objects=$4 ninja_facts=$5 compiler=$6 launcher=$7
  awk -F'\t' -v build="$build" -v root="$root" -v qt="$qt_headers" -v compiler="$compiler" \
    -v launcher="$launcher" "$awk_common"'
    function report(key, text) { if (!(key in told)) { told[key] = 1; print "flags: " text } }
    function outside(dir) { return !below(dir, root) && !below(dir, build) && dir != root && dir != build }
    function include_verdict(lib, self, dir,   staged, module) {
      if (below(dir, build "/include")) {
        staged = substr(dir, length(build) + 10)
        if (staged == lib || reaches(lib, staged)) return ""
      }
      if (dir == build "/generated" || dir == build "/private/" lib) return ""
      if (below(dir, build) && dir ~ ("/" self "_autogen/include$")) return ""
      if (dir == qt || (below(dir, qt) && dir !~ /^.*\/Qt[A-Za-z]+\/.+/)) {
        module = substr(dir, length(qt) + 4)
        if (qt_free[lib]) return "a Qt folder, and " name[lib] " is to use no Qt (" symbols_doc ")"
        if (dir == qt || has_module(lib, module)) return ""
        return "the folder of Qt " module ", which " name[lib] " does not reach"
      }
      if (dir ~ /\/mkspecs\/[^\/]+$/ && outside(dir) && modules[lib] != " ") return ""
      if (platform[lib] && outside(dir)) return ""
      return "no staged folder of a library " name[lib] " reaches (the layers table), nor a folder of its Qt modules"
    }
    function known_flag(flag) {
      if (flag ~ /^-fplugin/) return 0
      return flag ~ /^-O[0-3sgz]?$/ || flag ~ /^-g[A-Za-z0-9-]*$/ || flag ~ /^-std=[a-z0-9+]+$/ ||
             flag ~ /^-W[A-Za-z0-9=+_-]+$/ || flag ~ /^-[DU][A-Za-z_][A-Za-z0-9_]*(=.*)?$/ ||
             flag ~ /^-f[A-Za-z0-9+_-]+(=[A-Za-z0-9+,._-]+)?$/ || flag ~ /^-m[a-z0-9=._-]+$/ ||
             flag == "-pthread" || flag == "-pipe"
    }
    function check_includes(object, lib, self, value,   n, i, token, dir, why) {
      n = split(value, token, " ")
      for (i = 1; i <= n; i++) {
        if (token[i] == "") continue
        if (token[i] == "-isystem" && i < n) dir = token[++i]
        else if (token[i] ~ /^-I./) dir = substr(token[i], 3)
        else { report(lib SUBSEP token[i], name[lib] ": " object ": include option " token[i] ": an option shape this check does not read"); continue }
        dir = folded(dir)
        why = include_verdict(lib, self, dir)
        if (why != "") report(lib SUBSEP dir, name[lib] ": " object ": include path " dir ": " why)
      }
    }
    function check_options(object, lib, kind, value,   n, i, token) {
      n = split(value, token, " ")
      for (i = 1; i <= n; i++) {
        if (token[i] == "") continue
        if (kind == "DEFINES" ? token[i] ~ /^-[DU]/ : known_flag(token[i])) continue
        report(lib SUBSEP token[i], name[lib] ": " object ": compile option " token[i] \
               ": not a shape this check knows (an include path, a forced include or a preprocessor pass-through may hide in it)")
      }
    }
    function check_program(output, lib, kind, value,   n, i, token, staged, module) {
      if (kind == "LINK_PATH" && value != "") report(output SUBSEP kind, name[lib] ": " output ": library search path " value ": a link around the libraries'"'"' calls")
      if (kind == "LINK_FLAGS" || kind == "LINK_LIBRARIES") {
        n = split(value, token, " ")
        for (i = 1; i <= n; i++) {
          if (token[i] == "" || token[i] ~ /^-fuse-ld=[a-z.]+$/ || token[i] ~ /^-fsanitize=[a-z,]+$/ ||
              token[i] ~ /^-O[0-3sgz]?$/ || token[i] ~ /^-g/ || token[i] == "-pthread" || token[i] == "-rdynamic" ||
              token[i] ~ /^-l[A-Za-z0-9_+-]+$/ || token[i] ~ /^-Wl,-rpath,/) continue
          if (kind == "LINK_LIBRARIES" && token[i] ~ /\.a$/ && below(folded(build "/" token[i]), build)) {
            staged = token[i]; sub(/^.*\/lib/, "", staged); sub(/\.a$/, "", staged)
            if (staged == lib || reaches(lib, staged)) continue
            report(output SUBSEP token[i], name[lib] ": " output " links " token[i] ", which " name[lib] " does not reach (the layers table)")
            continue
          }
          if (kind == "LINK_LIBRARIES" && token[i] ~ /\.o$/) continue
          if (kind == "LINK_LIBRARIES" && token[i] ~ /^\// && outside(folded(token[i]))) {
            if (match(token[i], /libQt6[A-Za-z]+\.so/)) {
              module = substr(token[i], RSTART + 6, RLENGTH - 9)
              if (!has_module(lib, module) || qt_free[lib])
                report(output SUBSEP token[i], name[lib] ": " output " links Qt " module ", which " name[lib] " does not reach")
            }
            continue
          }
          report(output SUBSEP token[i], name[lib] ": " output ": link item " token[i] ": not a shape this check knows")
        }
      }
    }
    FILENAME != "-" {
      if (!read_fact() && $1 == "O") { lib_of[$2] = $3; self_of[$2] = $4 }
      next
    }
    $1 == "O" && ($2 in lib_of) { rule_of[$2] = $4; next }
    $1 == "V" && ($2 in lib_of) {
      if ($3 == "INCLUDES") check_includes($2, lib_of[$2], self_of[$2], $4)
      else if ($3 == "FLAGS" || $3 == "DEFINES") check_options($2, lib_of[$2], $3, $4)
      next
    }
    $1 == "C" { command[$2] = $3; next }
    $1 == "D" && ($2 in name) {
      n = split($3, dep, " ")
      for (i = 1; i <= n; i++)
        if ((dep[i] in name) && !reaches($2, dep[i]))
          report($2 SUBSEP dep[i], name[$2] ": CMake builds it after " name[dep[i]] ": a link the layers table does not give " name[$2])
      next
    }
    $1 == "R" {
      staged = $2; sub(/^.*\/lib/, "", staged); sub(/\.a$/, "", staged)
      if (!(staged in name)) next
      archive_of[$2] = staged
      n = split($3, input, " ")
      for (i = 1; i <= n; i++)
        if (lib_of[input[i]] != staged)
          report($2 SUBSEP input[i], name[staged] ": its archive " $2 " takes " input[i] \
                 ", an object no C++ source of the library compiled (another target'"'"'s, or another language'"'"'s, which the checks do not read)")
      next
    }
    $1 == "X" {
      where = $2; sub(/\/[^\/]*$/, "", where)
      if (where in folder_target) program_lib[$2] = folder_target[where]
      next
    }
    $1 == "K" && ($2 in archive_of) && $3 == "LINK_FLAGS" && $4 != "" {
      report($2, name[archive_of[$2]] ": its archive " $2 " takes the options " $4 ": objects or members the layers table does not see")
      next
    }
    $1 == "K" && ($2 in program_lib) { check_program($2, program_lib[$2], $3, $4); next }
    END {
      for (object in rule_of) {
        rule = rule_of[object]
        if (rule in checked) continue
        checked[rule] = 1
        expected = compiler " $DEFINES $INCLUDES $FLAGS -MD -MT $out -MF $DEP_FILE -o $out -c $in"
        if (command[rule] == expected || (launcher != "" && command[rule] == launcher " " expected)) continue
        report(rule, name[lib_of[object]] ": the rule " rule " compiles with \"" command[rule] "\": not the compiler and options CMake writes for every object")
      }
    }
  ' symbols_doc="$symbols_doc" "$facts" "$objects" - <"$ninja_facts"
}

# Reports each object outside platform/ (or in its room that touches no system) that
# holds an instruction entering the kernel
# (syscall, sysenter, int $0x80; svc on ARM): a system call the processor's own
# instructions make, from an asm statement however it is spelled, leaves no symbol.
check_code() {
  local build=$1 facts=$2 objects=$3
  awk -F'\t' "$awk_common"'FILENAME != "-" { read_fact(); next } held_off_system($3, $2) { print $2 }' "$facts" - <"$objects" |
    (cd "$build" && xargs -r objdump -d --no-show-raw-insn 2>/dev/null) |
    awk -F'\t' "$awk_common"'
      FILENAME != "-" { if (!read_fact() && $1 == "O") lib_of[$2] = $3; next }
      /^[^ \t].*:[ \t]+file format / { object = $0; sub(/:[ \t]+file format .*$/, "", object); next }
      $1 ~ /^[ \t]+[0-9a-f]+:$/ && $2 ~ /^(syscall|sysenter|int[ \t]+\$0x80|svc)([ \t]|$)/ && !(object in told) {
        told[object] = 1
        instruction = $2; sub(/[ \t].*$/, "", instruction)
        held_off_system(lib_of[object], object)
        print "code: " name[lib_of[object]] ": " object " holds a " instruction " instruction: a system call made " off_system \
              " (an asm statement): " instead
      }' "$facts" "$objects" -
}

# Reports each system call an object makes through the C library's syscall, which makes
# a call of any number, other than those its libc line names ("syscall(futex)"): the
# number each call or jump to syscall is handed (in %edi), read from the object's
# disassembly (x86-64) back along every way to it, up to the instruction that loaded it.
# A number loaded otherwise than as a constant, or the address of syscall taken, cannot
# be read and is reported so. A jump through a table (a switch) into the instructions
# between the number and the call is not seen.
check_system_calls() {
  local build=$1 facts=$2 objects=$3 compiler=$4
  local -a targets=()
  mapfile -t targets < <(awk -F'\t' "$awk_common"'
    function source_of(where) { sub(/^.*\/CMakeFiles\/[^\/]+\.dir\//, "", where); sub(/\.o$/, "", where); return where }
    FILENAME != "-" { if (!read_fact() && $1 == "Y") named[$2, $3] = 1; next }
    (name[$3], source_of($2)) in named { print $2 }' "$facts" - <"$objects")
  ((${#targets[@]} > 0)) || return 0
  {
    printf '#include <sys/syscall.h>\n' | "$compiler" -dM -E -x c++ - |
      awk '$1 == "#define" && $2 ~ /^__NR_[a-z0-9_]+$/ && $3 ~ /^[0-9]+$/ { print "Z\t" substr($2, 6) "\t" $3 }'
    (cd "$build" && objdump -dr --no-show-raw-insn "${targets[@]}")
  } | awk -F'\t' "$awk_common"'
    function source_of(where) { sub(/^.*\/CMakeFiles\/[^\/]+\.dir\//, "", where); sub(/\.o$/, "", where); return where }
    function number_of(hex,   i, value) {
      value = 0
      for (i = 1; i <= length(hex); i++) value = value * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
      return value
    }
    function meet(a, b) {
      if (a == "none" || a == "loop") return b
      if (b == "none" || b == "loop") return a
      return a == b ? a : "?"
    }
    # What instruction Q leaves in %edi: a number, "?" (something unknown), or "" (it
    # leaves %edi alone).
    function writes(q,   ops, target) {
      if (mnemonic[q] ~ /^call/) return "?"
      ops = operands[q]
      if (ops ~ /%es:\(%rdi\)/) return "?"
      if (mnemonic[q] ~ /^(xchg|xadd|cmpxchg)/ && ops ~ /%[re]?dil?([^a-z]|$)/) return "?"
      if (mnemonic[q] ~ /^(cmp|test|bt[lqw]?$|push|ucomis|comis)/) return ""
      target = ops; sub(/^.*,/, "", target)
      if (target !~ /^%(edi|rdi|di|dil)$/) return ""
      if (mnemonic[q] ~ /^mov[lq]?$/ && ops ~ /^\$0x[0-9a-f]+,/) { target = ops; sub(/^\$0x/, "", target); sub(/,.*/, "", target); return number_of(target) }
      if (mnemonic[q] ~ /^xor[lq]?$/ && (ops == "%edi,%edi" || ops == "%rdi,%rdi")) return 0
      return "?"
    }
    function ends_flow(q) { return mnemonic[q] ~ /^(jmp|ret|retq|ud2|hlt)$/ }
    function after(q,   w) { w = writes(q); return w != "" ? w : before(q) }
    # What %edi holds as instruction P begins: the meet over every way to it.
    function before(p,   v, k, j, list) {
      if (++steps > 50000) return "?"
      if (p in on_path) return "loop"
      on_path[p] = 1
      v = "none"
      if (address[p] in sources) {
        k = split(sources[address[p]], list, " ")
        for (j = 1; j <= k; j++) v = meet(v, after(list[j] + 0))
      }
      if (p == 1) v = meet(v, "?")
      else if (!ends_flow(p - 1)) v = meet(v, after(p - 1))
      delete on_path[p]
      return v
    }
    function report(key, text) { if (!(key in told)) { told[key] = 1; print "code: " text } }
    function allowed_names(lib, source,   out, call) {
      out = ""
      for (call in names_of) if (split(call, part, SUBSEP) == 3 && part[1] == name[lib] && part[2] == source) out = out (out == "" ? "" : ", ") part[3]
      return out
    }
    function flush(   i, value, where, lib, source, call) {
      for (i = 1; i <= n; i++)
        if (mnemonic[i] ~ /^j/ && relocation[i] == "" && operands[i] ~ /^[0-9a-f]+( |$)/) {
          value = operands[i]; sub(/ .*$/, "", value)
          sources[value] = sources[value] " " i
        }
      for (i = 1; i <= n; i++) {
        if (relocation[i] !~ /^syscall([-+]|$)/) continue
        lib = lib_of[object]; source = source_of(object)
        if (mnemonic[i] !~ /^(call|jmp)$/) {
          report(object SUBSEP "address", name[lib] ": " object " takes the address of syscall (in " function_name \
                 "): the system calls made through it cannot be read; call syscall with each number written out")
          continue
        }
        steps = 0
        value = before(i)
        if (value == "?" || value == "none" || value == "loop") {
          report(object SUBSEP "unread", name[lib] ": " object " calls syscall with a number the check cannot read (in " \
                 function_name "): hand it each number written out, as the lines of " symbols_doc " name them")
          continue
        }
        call = (value in call_named) ? call_named[value] : "number " value
        if (!((name[lib], source, call) in names_of))
          report(object SUBSEP value, name[lib] ": " object " makes the system call " call " (" value ") through syscall: its libc line in " \
                 symbols_doc " names " allowed_names(lib, source) " only")
      }
      n = 0
      split("", sources)
    }
    FILENAME != "-" {
      if (!read_fact()) {
        if ($1 == "O") lib_of[$2] = $3
        else if ($1 == "Y") names_of[$2, $3, $4] = 1
      }
      next
    }
    $1 == "Z" { call_named[$3] = $2; next }
    /^[^ \t].*:[ \t]+file format / { flush(); object = $0; sub(/:[ \t]+file format .*$/, "", object); next }
    /^[0-9a-f]+ <.*>:$/ { flush(); function_name = $0; sub(/^[0-9a-f]+ </, "", function_name); sub(/>:$/, "", function_name); next }
    /^Disassembly of section / { flush(); next }
    /^[ \t]+[0-9a-f]+:[ \t]+R_/ && n > 0 {
      value = $0; sub(/^[^R]*R_[A-Z0-9_]+[ \t]+/, "", value)
      relocation[n] = value
      next
    }
    /^ +[0-9a-f]+:\t/ {
      n++
      address[n] = $1; sub(/^ +/, "", address[n]); sub(/:$/, "", address[n])
      text = $0; sub(/^[^\t]*\t/, "", text); sub(/[ \t]*#.*$/, "", text)
      words = split(text, word, /[ ]+/)
      first = 1
      while (first < words && word[first] ~ /^(rep|repz|repe|repnz|repne|lock|notrack|bnd|data16|cs|ds|es|fs|gs|ss|addr32)$/) first++
      mnemonic[n] = word[first]
      operands[n] = ""
      for (i = first + 1; i <= words; i++) operands[n] = operands[n] (i > first + 1 ? " " : "") word[i]
      relocation[n] = ""
      next
    }
    END { flush() }
  ' symbols_doc="$symbols_doc" "$facts" "$objects" -
}

# Runs each line of standard input as a command, as many at once as there are cores, and
# prints their outputs in the order of the lines; fails when one fails.
run_together() {
  local dir line count=0 status=0 i running=0 cores
  cores=$(nproc)
  dir=$(mktemp -d)
  while IFS= read -r line; do
    if ((running >= cores)); then
      wait -n || true
      running=$((running - 1))
    fi
    (
      outcome=0
      bash -c "$line" >"$dir/$count" || outcome=$?
      echo "$outcome" >"$dir/$count.status"
    ) &
    count=$((count + 1)) running=$((running + 1))
  done
  wait
  for ((i = 0; i < count; i++)); do
    [[ $(<"$dir/$i.status") == 0 ]] || status=1
    cat "$dir/$i"
  done
  rm -rf "$dir"
  return $status
}

# Prints "S provider symbol" for every symbol the libraries outside the project define:
# the C++ runtime, the maths and C libraries (from the compiler), the linker, and the Qt
# and system libraries the programs link (from BUILD's link lines).
write_providers() {
  local compiler=$1 ninja_facts=$2 name path provider library
  local defined='nm -D --defined-only %q | awk -v p=%q '"'"'NF >= 3 { sub(/@.*/, "", $3); print "S\t" p "\t" $3 }'"'"'\n'
  for name in $linker_symbols; do printf 'S\tlinker\t%s\n' "$name"; done
  {
    for name in libstdc++.so libgcc_s.so.1 libm.so.6 libc.so.6; do
      path=$("$compiler" -print-file-name="$name")
      case $name in libstdc++.so | libgcc_s.so.1) provider=cxx ;; libm.so.6) provider=libm ;; *) provider=libc ;; esac
      [[ $path == /* ]] || { echo "symbols: the compiler knows no $name" >&2; return 1; }
      printf "$defined" "$(readlink -f "$path")" "$provider"
    done
    printf 'nm --defined-only %q 2>/dev/null | awk '"'"'NF >= 3 { print "S\tcxx\t" $3 }'"'"'\n' "$("$compiler" -print-libgcc-file-name)"
    while IFS= read -r library; do
      if [[ $library =~ libQt6([A-Za-z]+)\.so ]]; then provider=Qt:${BASH_REMATCH[1]}; else provider=system:${library##*/}; fi
      printf "$defined" "$(readlink -f "$library")" "$provider"
    done < <(awk -F'\t' '$1 == "K" && $3 == "LINK_LIBRARIES" { n = split($4, t, " "); for (i = 1; i <= n; i++) if (t[i] ~ /^\/.*\.so/) print t[i] }' \
               "$ninja_facts" | sort -u)
  } | run_together
}

# Prints "N library object type symbol" for every symbol of every library's objects (its
# own, and those of a program built in its folder), each object named by its path in BUILD.
write_library_symbols() {
  local build=$1 objects=$2
  (cd "$build" && cut -f 2 "$objects" | xargs nm -A 2>/dev/null) |
    awk -F'\t' 'FILENAME != "-" { library[$2] = $3; next }
      (n = split($0, word, " ")) >= 2 {
        where = word[1]; sub(/:[0-9a-f]*$/, "", where)
        if (where in library) print "N\t" library[where] "\t" where "\t" word[n - 1] "\t" word[n]
      }' "$objects" -
}

# Qt's classes and functions that reach the operating system, refused outside platform/
# whatever they are handed, after what they reach: the classes whose objects stand for a
# file, a folder, a process, a loaded library or the environment (and every class derived
# from one, as QFile and QSaveFile from QFileDevice), where no parameter shows it, and a few
# functions. A member of any other class that is handed a file or a folder by name is
# found in Qt's own headers (write_qt_file_members).
readonly qt_refused='
  files: QFileDevice QFileInfo QLockFile QFileSystemWatcher QStorageInfo QSettings
  folders: QDir QDirIterator QDirListing QFileSystemModel QFileIconProvider QStandardPaths QTemporaryDir QFileDialog
  processes: QProcess QProcessEnvironment QSharedMemory QSystemSemaphore QLocalSocket QLocalServer
  processes: QSocketNotifier QDesktopServices QDBusConnection QDBusAbstractInterface QDBusMessage
  processes: QCoreApplication::applicationFilePath QCoreApplication::applicationDirPath
  loader: QLibrary QPluginLoader QCoreApplication::addLibraryPath QCoreApplication::setLibraryPaths
  environment: qgetenv qputenv qunsetenv qEnvironmentVariable qEnvironmentVariableIsEmpty
  environment: qEnvironmentVariableIsSet qEnvironmentVariableIntValue'

# The awk function that turns a parameter's type, as a header writes it or as a demangled
# symbol does, into one spelling: "const QString &" and "QString const&" are "QString".
readonly awk_types='
  function plain_type(t) {
    t = " " t " "
    while (match(t, /[^A-Za-z0-9_](const|volatile)[^A-Za-z0-9_]/)) t = substr(t, 1, RSTART) substr(t, RSTART + RLENGTH - 1)
    gsub(/[& \t]/, "", t)
    return t
  }
  function split_parameters(text, out,   n, i, c, depth, current) {
    n = 0; depth = 0; current = ""
    for (i = 1; i <= length(text); i++) {
      c = substr(text, i, 1)
      if (c == "(" || c == "<" || c == "[") depth++
      else if (c == ")" || c == ">" || c == "]") { if (--depth < 0) break }
      else if (c == "," && depth == 0) { out[++n] = current; current = ""; continue }
      current = current c
    }
    if (current ~ /[^ \t]/) out[++n] = current
    return n
  }
'

# Prints, from the Qt headers of MODULES, what the symbols check needs to know of Qt's
# classes: "F Class::member index type" for each parameter that hands a member a file or
# a folder by name (a string whose name in the header says file, folder, directory or
# path: QImage(const QString &fileName), QIcon::addFile, QSettings(const QString
# &fileName, ...)) or a URL (QTextDocument::resource(int, const QUrl &name), which reads
# a local file's URL), signals aside; and "B Class Base" for each base a class names.
write_qt_file_members() {
  local module
  local -a headers=()
  for module in "$@"; do
    if [[ -d $qt_headers/Qt$module ]]; then headers+=("$qt_headers/Qt$module"/q*.h); fi
  done
  ((${#headers[@]} > 0)) || return 0
  awk "$awk_types"'
    function file_parameter(type, name,   words) {
      if (type == "QUrl" || type == "QList<QUrl>") return scope[top] !~ /^QUrl(Query)?$/
      if (type !~ /^(QString|QStringView|QAnyStringView|QLatin1String|QLatin1StringView|QByteArray|QByteArrayView|char\*|QStringList)$/) return 0
      words = name; gsub(/[A-Z]/, " &", words); words = " " tolower(words) " "
      return words ~ / (file|files|filename|filepath|dir|dirs|dirname|dirpath|directory|directories|folder|path|paths|pathname|localfile) /
    }
    # The first call in STATEMENT that is no macro is the member it declares.
    function member(statement,   rest, name, before, i, c, depth, parameters, n, k, p, type, pname, part) {
      rest = statement
      while (match(rest, /[~A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
        name = substr(rest, RSTART, RLENGTH); sub(/[ \t]*\($/, "", name)
        before = substr(rest, 1, RSTART - 1)
        rest = substr(rest, RSTART + RLENGTH)
        depth = 1; parameters = ""
        for (i = 1; i <= length(rest); i++) {
          c = substr(rest, i, 1)
          if (c == "(") depth++
          else if (c == ")" && --depth == 0) break
          parameters = parameters c
        }
        rest = substr(rest, i + 1)
        if (name ~ /^[A-Z0-9_]+$/ || name ~ /^(Q_|QT_)/ || name ~ /^(decltype|alignas|noexcept|sizeof|static_assert|requires|operator)$/) continue
        if (gsub(/</, "<", before) > gsub(/>/, ">", before)) continue
        n = split_parameters(parameters, part)
        for (k = 1; k <= n; k++) {
          p = part[k]; sub(/=.*$/, "", p); sub(/[ \t]+$/, "", p)
          pname = ""; type = p
          if (match(p, /[A-Za-z_][A-Za-z0-9_]*$/) && substr(p, 1, RSTART - 1) ~ /[A-Za-z0-9_>*&][ \t*&]*$/) {
            pname = substr(p, RSTART); type = substr(p, 1, RSTART - 1)
          }
          type = plain_type(type)
          if (file_parameter(type, pname)) print "F\t" scope[top] "::" name "\t" (k - 1) "\t" type
        }
        return
      }
    }
    # A brace opens a class (its name and bases noted), or a scope that declares no members.
    function open_scope(statement,   text, bases, n, i, word, base) {
      scope[++top] = ""; in_signals[top] = 0
      if (statement ~ /(^|[^A-Za-z0-9_])enum([^A-Za-z0-9_]|$)/ ||
          !match(statement, /(^|[^A-Za-z0-9_])(class|struct)[ \t]+[^()]*$/)) return
      text = substr(statement, RSTART); sub(/^[^A-Za-z0-9_]?(class|struct)[ \t]+/, "", text)
      bases = ""
      if (match(text, /[^:]:[^:]/)) { bases = substr(text, RSTART + 2); text = substr(text, 1, RSTART) }
      gsub(/<[^<>]*>/, "", text)
      n = split(text, word, /[ \t]+/)
      for (i = n; i >= 1; i--) if (word[i] != "" && word[i] != "final" && word[i] !~ /^[A-Z0-9_]+$/) { scope[top] = word[i]; break }
      if (scope[top] == "") return
      n = split(bases, base, ",")
      for (i = 1; i <= n; i++) {
        sub(/<.*$/, "", base[i]); sub(/^[ \t]*((public|protected|private|virtual)[ \t]+)*/, "", base[i]); gsub(/[ \t]/, "", base[i])
        if (base[i] != "") print "B\t" scope[top] "\t" base[i]
      }
    }
    function statement_ends(kind,   word) {
      while (match(statement, /(public|protected|private|Q_SIGNALS|Q_SLOTS|signals|slots)[ \t]*:([^:]|$)/)) {
        word = substr(statement, RSTART, RLENGTH)
        if (word ~ /SIGNALS|signals/) in_signals[top] = 1
        else if (word ~ /^(public|protected|private)[ \t]*:/) in_signals[top] = 0
        statement = substr(statement, RSTART + RLENGTH - (word ~ /:$/ ? 0 : 1))
      }
      if (scope[top] != "" && !in_signals[top] && statement ~ /QUrl|[Ff]ile|[Dd]ir|[Pp]ath|[Ff]older/ &&
          statement !~ /(^|[^A-Za-z0-9_])(friend|typedef|using)([^A-Za-z0-9_]|$)/) member(statement)
      if (kind == "{") open_scope(statement)
      statement = ""
    }
    FNR == 1 { top = 0; scope[0] = ""; in_signals[0] = 0; statement = ""; in_comment = 0; continued = 0 }
    {
      line = $0
      if (in_comment) { if (!sub(/^.*\*\//, "", line)) next; in_comment = 0 }
      if (continued || line ~ /^[ \t]*#/) { continued = (line ~ /\\$/); next }
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line); gsub(/\x27([^\x27\\]|\\.)*\x27/, "0", line)
      gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", line)
      sub(/\/\/.*$/, "", line)
      if (match(line, /\/\*/)) { line = substr(line, 1, RSTART - 1); in_comment = 1 }
      while (match(line, /[{};]/)) {
        c = substr(line, RSTART, 1)
        statement = statement substr(line, 1, RSTART - 1)
        line = substr(line, RSTART + 1)
        statement_ends(c)
        if (c == "}" && top > 0) top--
      }
      statement = statement line " "
    }
  ' "${headers[@]}"
}

# The calls the program makes in one place only, by kind, as an object's undefined
# symbols show them (demangled, without their parameters): refused in every object of
# every library, platform/ too, but those a home line of docs/library-symbols.txt names.
#   thread-local    a thread_local's destructor registered: the C library ends the process
#                   when it has no memory for that (platform/PerThread);
#   thread-start    a thread started (std::thread, std::jthread and std::async reach
#                   _M_start_thread; Qt's threads and pools): a start that fails raises
#                   one error (platform/Threads);
#   file-lock       a file lock taken, or a call that can take one (fcntl): a lock file's
#                   lock is taken now or by a deadline (platform/BoundedWait);
#   unbounded-wait  a wait with no deadline: only for the process's own threads' work
#                   (platform/BoundedWait's AwaitOwnThreads);
#   event-loop      an event loop run: a wait on the window's thread keeps a timer
#                   (platform/toolkit/EventWait), the program's own loop aside.
# What no symbol shows is not held here: whether a flock call waits (LOCK_NB is an
# argument), whether a QThread or QWaitCondition wait or a std::future's has a deadline
# (a QDeadlineTimer or a time handed in), whether processEvents waits for more events (a
# flag), and the atomic waits of the standard library (std::atomic::wait, semaphores,
# latches, futures), which reach the kernel through syscall with or without a time.
readonly held_calls='
  thread-local: __cxa_thread_atexit __cxa_thread_atexit_impl
  thread-start: std::thread::_M_start_thread pthread_create thrd_create clone clone3
  thread-start: QThread::start QThreadPool::start QThreadPool::tryStart QThreadPool::startOnReservedThread
  file-lock: flock lockf lockf64 fcntl fcntl64
  unbounded-wait: std::condition_variable::wait pthread_cond_wait sem_wait QSemaphore::acquire
  event-loop: QEventLoop::exec QThread::exec QCoreApplication::exec QGuiApplication::exec QApplication::exec'
readonly held_why='
  thread-local: registers a thread_local'"'"'s destructor, which the C library does with memory it ends the process without: keep the value with platform::ThisThreads (platform/PerThread.h)
  thread-start: starts a thread: every thread starts in platform/Threads (StartThread, StartStoppableThread, StartTask), where a start that fails raises one error
  file-lock: can take a file lock: a lock file'"'"'s lock is taken in platform/BoundedWait (TryLock, LockBy), now or by a deadline
  unbounded-wait: waits with no deadline: wait with one (wait_for, wait_until), or with platform::AwaitOwnThreads for the process'"'"'s own threads'"'"' work (platform/BoundedWait.h)
  event-loop: runs an event loop: wait with toolkit::ProcessEventsUntil (platform/toolkit/EventWait.h), which keeps a timer'
# held_kind[CALL] is its kind; held_kind_calls[KIND] its calls.
declare -A held_kind=() held_kind_calls=()
read_held_calls() {
  local line kind call
  while IFS= read -r line; do
    [[ $line == *:* ]] || continue
    kind=${line%%:*} kind=${kind//[[:space:]]/}
    for call in ${line#*:}; do
      held_kind[$call]=$kind
      held_kind_calls[$kind]+=" $call"
    done
  done <<<"$held_calls"
}
read_held_calls

# Calls that resolve a path afresh: a delete or a write acts on what the scan opened.
readonly resolving_calls='realpath canonicalize_file_name QFileInfo::canonicalFilePath QFileInfo::canonicalPath
  QDir::canonicalPath std::filesystem::canonical std::filesystem::weakly_canonical'

# Resolves every undefined symbol of each library and prints the demangled ones it takes
# from outside the libraries it reaches: "E library object provider symbol".
resolve_symbols() {
  awk -F'\t' "$awk_common"'
    FILENAME != "-" { read_fact(); next }
    $1 == "S" { provider[$3] = provider[$3] " " $2; next }
    $1 == "N" {
      if ($4 == "U" || $4 == "w") { wanted[++n] = $2 SUBSEP $3 SUBSEP $5; next }
      defined[$2, $5] = 1
      definers[$5] = definers[$5] " " $2
      next
    }
    function rank(p) {
      if (p == "linker") return 1
      if (p == "cxx") return 2
      if (p == "libm") return 3
      if (p ~ /^Qt:/) return 4
      if (p == "libc") return 5
      return 6
    }
    END {
      for (i = 1; i <= n; i++) {
        split(wanted[i], part, SUBSEP); lib = part[1]; where = part[2]; symbol = part[3]
        if ((lib, symbol) in defined) continue
        k = split(definers[symbol], owner, " "); mine = 0; stranger = ""
        for (j = 1; j <= k; j++) { if (reaches(lib, owner[j])) mine = 1; else stranger = owner[j] }
        if (mine) continue
        best = ""
        k = split(provider[symbol], from, " ")
        for (j = 1; j <= k; j++) if (best == "" || rank(from[j]) < rank(best)) best = from[j]
        if (best == "linker") continue
        if (best == "" && stranger != "") best = "project:" stranger
        print "E\t" lib "\t" where "\t" (best == "" ? "nowhere" : best) "\t" symbol
      }
    }
  ' "$1" -
}

# Applies docs/library-symbols.txt to the symbols resolve_symbols printed (demangled);
# with WRITE set, prints "Q library qt-name" for every Qt name a library uses instead of
# reporting names missing from its list.
check_symbols() {
  local facts=$1 write=${2:-}
  awk -F'\t' -v write="$write" -v refused="$qt_refused" -v resolving="$resolving_calls" -v held_calls="$held_calls" \
    -v held_why="$held_why" "$awk_common$awk_types"'
    function report(key, text) { if (!(key in told)) { told[key] = 1; print "symbols: " text } }
    function qt_name(symbol,   s) {
      s = symbol
      sub(/^(vtable for |typeinfo for |typeinfo name for |non-virtual thunk to |virtual thunk to |guard variable for |VTT for )/, "", s)
      if (match(s, /^operator[^(]*/)) return substr(s, 1, RLENGTH)
      match(s, /^[A-Za-z_][A-Za-z0-9_]*/)
      return substr(s, 1, RLENGTH)
    }
    function qt_member(symbol, class,   s, rest, member) {
      s = symbol
      if (s ~ /^(vtable|typeinfo|VTT) /) return class "::"
      sub(/^(non-virtual thunk to |virtual thunk to |guard variable for )/, "", s)
      if (substr(s, 1, length(class) + 2) != class "::") return class
      rest = substr(s, length(class) + 3)
      match(rest, /^~?[A-Za-z_][A-Za-z0-9_]*|^operator[^(]*/)
      member = substr(rest, 1, RLENGTH)
      if (member == class || member == "~" class || member ~ /^(metaObject|qt_metacall|qt_metacast|staticMetaObject|operator=|swap)$/) return class "::"
      return class "::" member
    }
    # "Class::member(Type)" when SYMBOL hands a member a file or a folder by name or a URL
    # (the F facts), Type that parameter'"'"'s; else nothing.
    function file_member(symbol,   s, member, n, i, part, type) {
      s = symbol; sub(/^(non-virtual thunk to |virtual thunk to )/, "", s)
      if (!match(s, /^[A-Za-z_][A-Za-z0-9_]*::~?[A-Za-z_][A-Za-z0-9_]*\(/)) return ""
      member = substr(s, 1, RLENGTH - 1)
      if (!(member in handed_files)) return ""
      n = split_parameters(substr(s, RLENGTH + 1), part)
      for (i = 1; i <= n; i++) {
        type = plain_type(part[i])
        if ((member, i - 1, type) in file_parameter) return member "(" type ")"
      }
      return ""
    }
    # What a class reaches when it or a class it derives from is refused, else nothing.
    function class_kind(class,   n, i, base, kind) {
      if (class in what) return what[class]
      if (class in derived_kind) return derived_kind[class]
      derived_kind[class] = ""
      n = split(bases[class], base, " ")
      for (i = 1; i <= n; i++) if ((kind = class_kind(base[i])) != "") return derived_kind[class] = kind
      return ""
    }
    function source_of(where) { sub(/^.*\/CMakeFiles\/[^\/]+\.dir\//, "", where); sub(/\.o$/, "", where); return where }
    function allows(kind, lib, word, where) {
      return ((kind, name[lib], word, "*") in allowed) || ((kind, "*", word, "*") in allowed) ||
             ((kind, name[lib], word, source_of(where)) in allowed)
    }
    BEGIN {
      n = split(refused, line, "\n")
      for (i = 1; i <= n; i++) {
        k = split(line[i], entry, " ")
        for (j = 2; j <= k; j++) what[entry[j]] = substr(entry[1], 1, length(entry[1]) - 1)
      }
      n = split(resolving, entry, /[ \n]+/)
      for (i = 1; i <= n; i++) if (entry[i] != "") resolves[entry[i]] = 1
      n = split(held_calls, line, "\n")
      for (i = 1; i <= n; i++) {
        k = split(line[i], entry, " ")
        for (j = 2; j <= k; j++) held[entry[j]] = substr(entry[1], 1, length(entry[1]) - 1)
      }
      n = split(held_why, line, "\n")
      for (i = 1; i <= n; i++) {
        if (!match(line[i], /[a-z-]+: /)) continue
        why[substr(line[i], RSTART, RLENGTH - 2)] = substr(line[i], RSTART + RLENGTH)
      }
    }
    FILENAME != "-" {
      if (read_fact()) {
        # A reviewed member of a Qt class lets the sources it is reviewed for make and drop the class too.
        if ($1 == "A" && $2 == "os") { word = $4; sub(/\(.*/, "", word); if (split(word, part, "::") == 2) allowed["os", $3, part[1] "::", $5] = 1 }
      } else if ($1 == "F") {
        handed_files[$2] = 1; file_parameter[$2, $3, $4] = 1
      } else if ($1 == "B") bases[$2] = bases[$2] " " $3
      next
    }
    $1 != "E" { next }
    {
      lib = $2; where = $3; from = $4; symbol = $5; plain = symbol; sub(/\(.*/, "", plain)
      # A call made in one place only, in every library: the objects of its home lines alone.
      if ((plain in held) && !allows("home", lib, plain, where)) {
        report(lib SUBSEP where SUBSEP plain, name[lib] ": " where " calls " plain ": it " why[held[plain]] \
               " (a home of " held[plain] " is named on a home line of " symbols_doc ", after review)")
        next
      }
      if (plain in resolves) {
        if (platform[lib] && allows("resolve", lib, source_of(where), where)) next
        report(lib SUBSEP where SUBSEP symbol, name[lib] ": " where " calls " plain ": it resolves a path afresh; a delete or a write acts on what the scan opened" \
               (platform[lib] ? " (in platform/, only the objects its resolve line in " symbols_doc " names)" : ""))
        next
      }
      if (from ~ /^project:/) {
        report(lib SUBSEP symbol, name[lib] ": " where " uses " symbol ", defined in " name[substr(from, 9)] ", which " name[lib] " does not link (the layers table)")
        next
      }
      if (from == "nowhere") {
        report(lib SUBSEP symbol, name[lib] ": " where " uses " symbol ", which neither a library it links nor one outside the project it may use defines")
        next
      }
      if (from ~ /^Qt:/) {
        module = substr(from, 4)
        if (qt_free[lib]) { report(lib SUBSEP "Qt", name[lib] ": " where " uses Qt (" symbol "), and " name[lib] " is to use no Qt (" symbols_doc ")"); next }
        if (!has_module(lib, module)) { report(lib SUBSEP symbol, name[lib] ": " where " uses Qt " module " (" symbol "), which " name[lib] " does not reach"); next }
        if (platform[lib]) next
        class = qt_name(symbol); member = qt_member(symbol, class); handed = file_member(symbol)
        # A member is reviewed with the parameter that hands it a file, or without it for
        # every overload (a refused class made and dropped as a reviewed member of it lets).
        kind = (member in what) ? what[member] : class_kind(class)
        if (handed != "" && kind == "") kind = "files (a member handed a file, a folder or a URL)"
        reviewed = allows("os", lib, member, where) || (handed != "" && allows("os", lib, handed, where))
        if (handed != "") { member = handed; sub(/\(.*/, "", member) }
        reviewed = reviewed || allows("os", lib, member, where)
        if (handed != "") member = handed
        if (kind != "" && !reviewed) {
          report(lib SUBSEP where SUBSEP member, name[lib] ": " where " calls " symbol ": Qt'"'"'s " kind " outside platform/" \
                 " (call a platform/ function, or review an exception on an os line of " symbols_doc " naming " source_of(where) ")")
          next
        }
        if (write != "") { print "Q\t" name[lib] "\t" class; next }
        if (!allows("qt", lib, class, where))
          report(lib SUBSEP class, name[lib] ": " where " uses Qt'"'"'s " class " (" symbol "), which is not among the Qt names reviewed for " name[lib] \
                 " (" symbols_doc "; after review: scripts/check-build.sh --write-symbols BUILD)")
        next
      }
      if (!held_off_system(lib, where)) next
      if (from == "cxx") {
        if (symbol ~ /std::(__cxx11::)?(filesystem|experimental::filesystem)::|std::(__cxx11::)?basic_(i|o)?fstream<|std::basic_filebuf<|std::__basic_file</)
          report(lib SUBSEP symbol, name[lib] ": " where " calls " symbol ": the C++ runtime'"'"'s file access " off_system " (platform::OpenDataFile, platform/replacement/FileReplace.h)")
        next
      }
      if (from == "libm") next
      if (from == "libc") {
        if (!allows("libc", lib, symbol, where))
          report(lib SUBSEP where SUBSEP symbol, name[lib] ": " where " calls " symbol " from the C library: an operating-system call " off_system " (reviewed C calls: the libc lines of " symbols_doc ")")
        next
      }
      report(lib SUBSEP symbol, name[lib] ": " where " uses " symbol " from " substr(from, 8) ", a system library only platform/ links" (off_system == "outside platform/" ? "" : " (and not " off_system ")"))
    }
  ' symbols_doc="$symbols_doc" "$facts" -
}

# Prints the objects the checks read, "O object library target": every object of a
# library and of a program built in a library's folder (resources and tools aside).
write_objects() {
  local ninja_facts=$1
  awk -F'\t' -v libraries=" ${library_order[*]} " "$awk_common"'
    FILENAME != "-" { read_fact(); next }
    $1 == "O" { object[++n] = $2; target_of[$2] = $3; next }
    $1 == "X" { where = $2; sub(/\/[^\/]*$/, "", where); program_folder[$3] = where; next }
    END {
      for (i = 1; i <= n; i++) {
        t = target_of[object[i]]
        if (index(libraries, " " t " ")) print "O\t" object[i] "\t" t "\t" t
        else if ((t in program_folder) && (program_folder[t] in folder_target))
          print "O\t" object[i] "\t" folder_target[program_folder[t]] "\t" t
      }
    }
  ' "$2" - <"$ninja_facts"
}

# Runs the four checks on the tree built at BUILD from ROOT; with WRITE, rewrites the
# Qt names of ROOT's list instead of checking them. Runs in a subshell of its own.
check_built_tree() (
  local build=$1 root=$2 write=${3:-} scratch status=0 value compiler launcher flags target
  build=$(cd "$build" && pwd) root=$(cd "$root" && pwd)
  [[ -f $build/build.ninja && -f $build/CMakeCache.txt ]] ||
    { echo "check-build: $build is no tree CMake configured for Ninja" >&2; return 1; }
  if [[ -z $qt_headers ]]; then find_qt_headers; fi
  read_libraries "$root"
  read_table "$root" >/dev/null || { echo "check-build: $root has no layers table" >&2; return 1; }
  read_reach
  # The rooms table's faults are the layering check's to tell; without one, no room is held.
  read_platform_rooms "$root" >/dev/null || true
  read_allow_list "$root" || status=1
  cache_value "$build" CMAKE_CXX_COMPILER; compiler=$value
  cache_value "$build" CMAKE_CXX_COMPILER_LAUNCHER; launcher=${value//;/ }
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  read_ninja "$build" >"$scratch/ninja"
  lib_archive=()
  while IFS=$'\t' read -r target value; do lib_archive[$target]=$value; done < <(
    awk -F'\t' '$1 == "R" { t = $2; sub(/^.*\/lib/, "", t); sub(/\.a$/, "", t); print t "\t" $2 }' "$scratch/ninja")
  local -a outputs=()
  for target in "${library_order[@]}"; do [[ -z ${lib_archive[$target]:-} ]] || outputs+=("${lib_archive[$target]}"); done
  if [[ -n $(ninja -C "$build" -n "${outputs[@]}" 2>&1 | grep -E 'Building|Linking') ]]; then
    echo "check-build: the libraries of $build are not built or not up to date: build the tree first" >&2
    return 1
  fi
  # The probes preprocess as the objects were compiled: optimisation, standard and macros
  # decide which headers the standard library opens.
  flags=$(awk -F'\t' '$1 == "V" && $3 == "FLAGS" && $2 ~ /\.o$/ {
      n = split($4, t, " "); out = ""
      for (i = 1; i <= n; i++) if (t[i] ~ /^-(O[0-3sgz]?|std=[a-z0-9+]+|D[A-Za-z_][A-Za-z0-9_]*(=[^ ]*)?|fPIC|fPIE)$/) out = out " " t[i]
      print out; exit }' "$scratch/ninja")
  choose_probes
  write_facts "$root" >"$scratch/facts"
  write_objects "$scratch/ninja" "$scratch/facts" >"$scratch/objects"
  local -a pids=()
  if [[ -n ${kept_outside:-} && -s $kept_outside/probes ]]; then
    cp "$kept_outside/probes" "$kept_outside/providers" "$kept_outside/qt-members" "$scratch"
  else
    write_probes "$compiler" "${flags:- -std=c++20}" >"$scratch/probes" &
    pids+=($!)
    write_providers "$compiler" "$scratch/ninja" >"$scratch/providers" &
    pids+=($!)
    # The Qt modules the libraries outside platform/ reach: their headers say which
    # members are handed files.
    local modules=" " module
    for target in "${library_order[@]}"; do
      [[ ${library_folder[$target]} != platform && ${library_folder[$target]} != platform/* ]] || continue
      for module in ${lib_modules[$target]}; do [[ $modules == *" $module "* ]] || modules+="$module "; done
    done
    write_qt_file_members $modules >"$scratch/qt-members" &
    pids+=($!)
  fi
  write_library_symbols "$build" "$scratch/objects" >"$scratch/symbols" &
  pids+=($!)
  if [[ -z $write ]]; then
    check_code "$build" "$scratch/facts" "$scratch/objects" >"$scratch/code" &
    pids+=($!)
    check_system_calls "$build" "$scratch/facts" "$scratch/objects" "$compiler" >"$scratch/calls" &
    pids+=($!)
  fi
  for target in "${pids[@]}"; do wait "$target" || return 1; done
  if [[ -n ${kept_outside:-} ]]; then cp "$scratch/probes" "$scratch/providers" "$scratch/qt-members" "$kept_outside"; fi
  cat "$scratch/probes" "$scratch/qt-members" >>"$scratch/facts"
  cat "$scratch/symbols" >>"$scratch/providers"
  resolve_symbols "$scratch/facts" <"$scratch/providers" | c++filt >"$scratch/external"
  if [[ -n $write ]]; then
    check_symbols "$scratch/facts" write <"$scratch/external" >"$scratch/symbols"
    grep -v $'^Q\t' "$scratch/symbols" && status=1
    write_qt_names "$root" <"$scratch/symbols"
    return $status
  fi
  ninja -C "$build" -t deps >"$scratch/deps"
  {
    check_headers "$build" "$root" "$scratch/facts" "$scratch/objects" "$("$compiler" -print-file-name=include)" <"$scratch/deps"
    check_lent_headers "$build" "$scratch/facts" "$scratch/objects" "$scratch/deps" "$scratch/ninja" "$compiler" "${flags:- -std=c++20}"
    check_flags "$build" "$root" "$scratch/facts" "$scratch/objects" "$scratch/ninja" "$compiler" "$launcher"
    check_symbols "$scratch/facts" <"$scratch/external"
    cat "$scratch/code" "$scratch/calls"
  } >"$scratch/findings"
  if [[ -s $scratch/findings ]]; then
    cat "$scratch/findings"
    status=1
  fi
  if ((status != 0)); then echo "check-build: the build breaks the layers (lines above)" >&2; fi
  return $status
)

# Rewrites the qt lines of ROOT's list from the "Q library name" lines on input, in the
# place of the first, keeping every other line (and the "qt LIBRARY none" lines).
write_qt_names() {
  local root=$1 line placed= target
  local -A names=()
  local -a words=()
  while IFS=$'\t' read -r _ name line; do
    [[ ${names[$name]:-} == *" $line "* ]] || names[$name]+=" $line "
  done < <(grep $'^Q\t' || true)
  {
    while IFS= read -r line; do
      read -ra words <<<"${line%%#*}"
      if [[ ${words[0]:-} == qt && ${words[2]:-} != none ]]; then
        if [[ -z $placed ]]; then
          placed=1
          for target in "${library_order[@]}"; do
            [[ -n ${names[${lib_name[$target]}]:-} ]] || continue
            # A line per two leading letters (QA..., QS...; q... together): a new name changes one line.
            printf '%s\n' ${names[${lib_name[$target]}]} | LC_ALL=C sort |
              awk -v lib="${lib_name[$target]}" '{
                group = /^q/ ? "q" : substr($0, 1, 2)
                if (group != last || length(line) + length($0) > 96) { if (line != "") print line; line = "qt " lib }
                line = line " " $0; last = group
              } END { if (line != "") print line }'
          done
        fi
        continue
      fi
      printf '%s\n' "$line"
    done <"$root/$symbols_doc"
  } >"$root/$symbols_doc.new"
  mv "$root/$symbols_doc.new" "$root/$symbols_doc"
}

# Writes the self-test's sound project at DIR: five libraries (platform/, scan/ and rows/
# without Qt, storage/ with Qt Core, mainwindow/ with Qt Gui and a program), their table,
# and a list with the libc lines of this repository's.
write_sound_project() {
  local tree=$1
  mkdir -p "$tree"/{platform,scan,rows,storage,mainwindow,docs}
  put() { mkdir -p "$(dirname "$tree/$1")"; cat >"$tree/$1"; }
  put CMakeLists.txt <<EOT
cmake_minimum_required(VERSION 3.25)
project(Fixture CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
include($check_build_dir/../cmake/Veltrum.cmake)
set(VELTRUM_SUBSYSTEMS platform scan rows storage mainwindow)
foreach(subsystem IN LISTS VELTRUM_SUBSYSTEMS)
  add_subdirectory(\${subsystem})
endforeach()
EOT
  put platform/CMakeLists.txt <<<$'veltrum_own_files(platform_sources *.cpp)\nveltrum_library(veltrum_platform SOURCES ${platform_sources})'
  put scan/CMakeLists.txt <<<'veltrum_library(veltrum_scan DEPS veltrum_platform)'
  put rows/CMakeLists.txt <<<'veltrum_library(veltrum_rows DEPS veltrum_scan)'
  put storage/CMakeLists.txt <<<'veltrum_library(veltrum_storage DEPS veltrum_platform Qt6::Core)'
  put mainwindow/CMakeLists.txt <<'EOT'
veltrum_library(veltrum_mainwindow DEPS veltrum_rows veltrum_storage Qt6::Gui SOURCES Window.cpp Display.cpp)
add_executable(fixture main.cpp)
target_link_libraries(fixture PRIVATE veltrum_mainwindow)
EOT
  put platform/Fd.h <<'EOT'
#pragma once
namespace veltrum::platform {
void CloseFd(int fd);
}
EOT
  put platform/Fd.cpp <<'EOT'
#include "platform/Fd.h"
#include <fcntl.h>
#include <unistd.h>
namespace veltrum::platform {
void CloseFd(int fd) { ::close(fd); }
int Duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
}
EOT
  # The home of calls made in one place only: a thread started, a lock file's lock taken
  # and a wait with no deadline, where its home line names them.
  put platform/Homes.cpp <<'EOT'
#include <sys/file.h>
#include <condition_variable>
#include <mutex>
#include <thread>
namespace veltrum::platform {
std::thread StartThread(void (*body)()) { return std::thread(body); }
bool TryLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
void WaitUnbounded(std::condition_variable& condition, std::unique_lock<std::mutex>& lock) { condition.wait(lock); }
}
EOT
  put platform/Mounts.cpp <<'EOT'
#include <cstdlib>
namespace veltrum::platform {
bool IsResolvable(const char* path) {
  char* resolved = realpath(path, nullptr);
  std::free(resolved);
  return resolved != nullptr;
}
}
EOT
  # The room of platform/ that touches no system: the C library's string routines only.
  put platform/pure/Text.cpp <<'EOT'
#include <cstring>
namespace veltrum::platform {
unsigned long TextLength(const char* text) { return std::strlen(text); }
}
EOT
  put scan/Sum.h <<'EOT'
#pragma once
#include <vector>
namespace veltrum::scan {
long Sum(const std::vector<long>& values);
}
EOT
  put scan/Sum.cpp <<'EOT'
#include "scan/Sum.h"
#include <atomic>
#include <mutex>
#include "platform/Fd.h"
namespace veltrum::scan {
long Sum(const std::vector<long>& values) {
  static std::mutex lock;
  std::atomic<long> total = 0;
  const std::lock_guard guard(lock);
  for (long value : values) total += value;
  if (total < 0) platform::CloseFd(-1);
  return total;
}
}
EOT
  # The standard library's inline atomic wait makes a system call through syscall: the
  # list allows it in this object alone.
  put scan/Wait.cpp <<'EOT'
#include <atomic>
namespace veltrum::scan {
void WaitWhile(std::atomic<int>& flag, int value) { flag.wait(value); }
void Wake(std::atomic<int>& flag) { flag.notify_all(); }
}
EOT
  put rows/Rows.cpp <<'EOT'
#include "scan/Sum.h"
namespace veltrum::rows {
long RowTotal() { return scan::Sum({1, 2}); }
}
EOT
  put storage/Store.h <<'EOT'
#pragma once
#include <QString>
namespace veltrum::storage {
QString StoredName(const QString& name);
int StoreVersion();
}
EOT
  put storage/Store.cpp <<'EOT'
#include "storage/Store.h"
namespace veltrum::storage {
QString StoredName(const QString& name) { return name.toUpper() == name ? name : name.toUpper(); }
int StoreVersion() { return 3; }
}
EOT
  put mainwindow/Window.cpp <<'EOT'
#include <QImage>
#include <cstdio>
#include "storage/Store.h"
namespace veltrum::rows { long RowTotal(); }
namespace veltrum::mainwindow {
int Run() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(0);
  std::fprintf(stderr, "%s\n", storage::StoredName(QStringLiteral("x")).toUtf8().constData());
  return static_cast<int>(rows::RowTotal()) + image.width();
}
}
EOT
  # The exceptions a list line reviews for one source: a C call and a Qt file member.
  put mainwindow/Display.cpp <<'EOT'
#include <cstdlib>
#include <QBuffer>
#include <QImage>
bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }
bool Encoded(const QImage& image, QBuffer& buffer) { return image.save(&buffer, "PNG"); }
EOT
  put storage/Reader.cpp <<'EOT'
#include <QFile>
bool Readable(const QString& path) { QFile file(path); return file.open(QIODevice::ReadOnly); }
EOT
  put mainwindow/main.cpp <<'EOT'
namespace veltrum::mainwindow { int Run(); }
int main() { return veltrum::mainwindow::Run(); }
EOT
  put docs/ARCHITECTURE.md <<EOT
$table_header
|---|---|---|---|
| \`platform/\` | | | |
| \`scan/\` | \`platform/\` | | |
| \`rows/\` | \`scan/\` | | |
| \`storage/\` | \`platform/\` | Core | |
| \`mainwindow/\` | \`rows/\`, \`storage/\` | Gui | |

$rooms_header
|---|---|---|
| \`platform/\` | \`platform/pure/\` | the boundary |
| \`platform/pure/\` | | no system |
EOT
  {
    grep '^libc \* ' "$check_build_dir/../$symbols_doc"
    printf '%s\n' 'qt platform/ none' 'qt scan/ none' 'qt rows/ none' 'qt storage/' 'resolve platform/ Mounts.cpp' \
      'libc mainwindow/ Display.cpp getenv' 'os storage/ Reader.cpp QFile::open' 'libc scan/ Wait.cpp syscall(futex)' \
      'home platform/ Homes.cpp thread-start flock unbounded-wait' 'home platform/ Fd.cpp fcntl'
  } | put "$symbols_doc"
}

# Plants one break of each kind the checks claim in the sound project at DIR. Each case is
# NAME|PATTERN, an egrep PATTERN over the report's lines: every case must match a line, and
# every line must match a case. A case whose NAME begins with "~" is what a break brings
# along (the Qt folders a library linked to Qt lends its includers) and need not appear.
readonly planted_cases=(
  'os-header-through-platform-header|^headers: scan/: .*Lent\.cpp\.o opened /usr/include/.*: a system header outside platform/'
  'os-call-through-platform-header|^symbols: scan/: .*Lent\.cpp\.o calls stat from the C library'
  'platform-header-lends-os-header|^headers: platform/: platform/Stat\.h, opened by 1 objects outside platform/ .*lends /usr/include/.*sys/stat\.h'
  'platform-header-lends-unistd|^headers: platform/: platform/Closer\.h, opened by 1 objects outside platform/ .*lends /usr/include/unistd\.h'
  'os-call-inline-in-platform-header|^symbols: rows/: .*Use\.cpp\.o calls close from the C library'
  'staged-folder-climbed|^headers: storage/: .*Climb\.cpp\.o opened .*/include/veltrum_scan/scan/Sum\.h: a header of scan/, which storage/ does not link'
  'staged-folder-climbed-to-sources|^headers: storage/: .*Climb2\.cpp\.o opened .*/tree/scan/Sum\.h: a header of scan/ from the source tree'
  'qt-folder-climbed|^headers: storage/: .*Gui\.cpp\.o opened .*/QtGui/.*: a Qt Gui header, and storage/ reaches Qt'
  'qt-module-not-linked|^symbols: storage/: .*Gui\.cpp\.o uses Qt Gui \(QColor'
  'qt-in-the-engine-headers|^headers: scan/: .*Named\.cpp\.o opened .*: a Qt header, and scan/ is to use no Qt'
  'qt-in-the-engine-flags|^flags: scan/: .*include path .*: a Qt folder, and scan/ is to use no Qt'
  'qt-in-the-engine-symbols|^symbols: scan/: .*Named\.cpp\.o uses Qt .*scan/ is to use no Qt'
  '~qt-lent-by-the-engine|^flags: rows/: .*include path .*: a Qt folder, and rows/ is to use no Qt'
  'include-path-by-property|^flags: scan/: .*include path .*/tree/storage: no staged folder'
  'include-option-shape|^flags: rows/: .*compile option -iquote:'
  '~include-option-shape-folder|^flags: rows/: .*compile option .*/tree/mainwindow:'
  'include-pass-through|^flags: storage/: .*compile option -Wp,-I'
  'compiler-launcher|^flags: rows/: the rule CXX_COMPILER__veltrum_rows.* compiles with "env CPATH='
  'link-by-property|^flags: scan/: CMake builds it after storage/'
  '~link-by-property-lends|^flags: scan/: .*include path .*/include/veltrum_storage: no staged folder'
  'archive-foreign-object|^flags: rows/: its archive .* takes .*rows_extra\.dir/.*, an object no C\+\+ source of the library compiled'
  'program-search-path|^flags: mainwindow/: mainwindow/fixture: library search path'
  'program-link-option|^flags: mainwindow/: mainwindow/fixture: link item -Wl,--no-as-needed'
  'libc-os-call|^symbols: mainwindow/: .*Unlink\.cpp\.o calls unlink from the C library'
  'library-loaded-by-libc|^symbols: mainwindow/: .*Plugin\.cpp\.o calls dlopen from the C library'
  'qt-file-removed|^symbols: storage/: .*Os\.cpp\.o calls QFile::remove.*Qt.s files outside platform/'
  'qt-file-written|^symbols: storage/: .*Os\.cpp\.o calls QSaveFile::.*Qt.s files outside platform/'
  '~qt-file-written-device|^symbols: storage/: .*Os\.cpp\.o uses Qt.s QIODevice'
  'qt-folder-walked|^symbols: storage/: .*Os\.cpp\.o calls QDirIterator::.*Qt.s folders outside platform/'
  'qt-library-loaded|^symbols: storage/: .*Os\.cpp\.o calls QLibrary::.*Qt.s loader outside platform/'
  'qt-name-not-reviewed|^symbols: storage/: .*Os\.cpp\.o uses Qt.s QTimer .*not among the Qt names reviewed for storage/'
  'path-resolved-by-qt|^symbols: storage/: .*Os\.cpp\.o calls QFileInfo::canonicalFilePath: it resolves a path afresh'
  '~path-resolved-by-qt-class|^symbols: storage/: .*Os\.cpp\.o calls QFileInfo::.*Qt.s files outside platform/'
  'path-resolved-in-platform|^symbols: platform/: .*Delete\.cpp\.o calls realpath: it resolves a path afresh.*resolve line'
  'standard-file-access-header|^headers: rows/: .*Files\.cpp\.o opened .*/c\+\+/.*: a system header outside platform/'
  'standard-file-access-call|^symbols: rows/: .*Files\.cpp\.o calls std::filesystem::.*file access outside platform/'
  'libc-exception-of-another-source|^symbols: mainwindow/: .*Env\.cpp\.o calls getenv from the C library'
  'os-exception-of-another-source|^symbols: storage/: .*Other\.cpp\.o calls QFile::.*Qt.s files outside platform/.*naming Other\.cpp'
  'qt-image-from-a-file|^symbols: mainwindow/: .*Picture\.cpp\.o calls QImage::QImage\(QString const&, char const\*\): Qt.s files \(a member handed a file'
  'qt-image-saved-to-a-file|^symbols: mainwindow/: .*Picture\.cpp\.o calls QImage::save\(QString const&.*Qt.s files \(a member handed a file'
  'qt-icon-from-a-file|^symbols: mainwindow/: .*Picture\.cpp\.o calls QIcon::QIcon\(QString const&\): Qt.s files \(a member handed a file'
  'qt-document-resource|^symbols: mainwindow/: .*Picture\.cpp\.o calls QTextDocument::resource\(int, QUrl const&\).*Qt.s files \(a member handed a file'
  '~qt-document-resource-names|^symbols: mainwindow/: .*Picture\.cpp\.o uses Qt.s Q[A-Za-z]+ .*not among the Qt names reviewed for mainwindow/'
  'system-call-instruction|^code: rows/: .*Raw\.cpp\.o holds a syscall instruction'
  'room-above-reached|^headers: platform/: .*pure/Probe\.cpp\.o opened .*/include/veltrum_platform/platform/Fd\.h: platform/ is not among the rooms platform/pure/ includes'
  'system-call-instruction-in-the-pure-room|^code: platform/: .*pure/Probe\.cpp\.o holds a syscall instruction: a system call made in platform/pure/'
  'libc-call-in-the-pure-room|^symbols: platform/: .*pure/Probe\.cpp\.o calls getpid from the C library: an operating-system call in platform/pure/'
  'system-call-of-another-source|^symbols: rows/: .*Waiter\.cpp\.o calls syscall from the C library'
  'allowed-source-missing|^symbols: docs/library-symbols\.txt:[0-9]+: .libc scan/ Gone\.cpp syscall.*: Gone\.cpp is no source of scan/'
  'allowed-source-outside|^symbols: docs/library-symbols\.txt:[0-9]+: .os storage/ \.\./mainwindow/Display\.cpp QFile::open.*: \.\./mainwindow/Display\.cpp is no source of storage/'
  'library-not-linked|^symbols: rows/: .*Peek\.cpp\.o uses veltrum::storage::StoreVersion\(\), defined in storage/, which rows/ does not link'
  'thread-local-constinit-in-platform|^symbols: platform/: .*Spellings\.cpp\.o calls __cxa_thread_atexit: it registers a thread_local'
  'thread-started-by-emplace-in-platform|^symbols: platform/: .*Spellings\.cpp\.o calls std::thread::_M_start_thread: it starts a thread'
  'flock-by-number-in-platform|^symbols: platform/: .*Spellings\.cpp\.o calls flock: it can take a file lock'
  'fcntl-lock-by-number-in-platform|^symbols: platform/: .*Spellings\.cpp\.o calls fcntl: it can take a file lock'
  'condition-wait-by-pthread-in-platform|^symbols: platform/: .*Spellings\.cpp\.o calls pthread_cond_wait: it waits with no deadline'
  'condition-wait-through-pointer|^symbols: scan/: .*Lent\.cpp\.o calls std::condition_variable::wait: it waits with no deadline'
  'event-loop-made-on-the-heap|^symbols: storage/: .*Os\.cpp\.o calls QEventLoop::exec: it runs an event loop'
  'qt-thread-of-a-subclass|^symbols: storage/: .*Os\.cpp\.o calls QThread::start: it starts a thread'
  '~qt-thread-and-loop-names|^symbols: storage/: .*Os\.cpp\.o uses Qt.s Q(EventLoop|Thread|Object|MetaObject)\b.*not among the Qt names reviewed for storage/'
  'system-call-of-another-number|^code: scan/: .*Wait\.cpp\.o makes the system call getpid \(39\) through syscall: its libc line .* names futex only'
  'system-call-number-unread|^code: scan/: .*Wait\.cpp\.o calls syscall with a number the check cannot read'
  'home-of-no-held-call|^symbols: docs/library-symbols\.txt:[0-9]+: .home platform/ Fd\.cpp flok.*: flok is no call held to homes'
  'system-calls-not-named|^symbols: docs/library-symbols\.txt:[0-9]+: .libc rows/ Waiter\.cpp syscall.: syscall makes a system call of any number'
)

plant_breaks() {
  local tree=$1
  put() { mkdir -p "$(dirname "$tree/$1")"; cat >"$tree/$1"; }
  add() { cat >>"$tree/$1"; }
  # An OS call through a header a platform/ header lends, and through an inline call.
  put platform/Stat.h <<<$'#pragma once\n#include <sys/stat.h>\nnamespace veltrum::platform { bool IsFolder(const char* path); }'
  put scan/Lent.cpp <<<$'#include "platform/Stat.h"\nlong FolderMode(const char* path) { struct stat s{}; return ::stat(path, &s) == 0 ? s.st_mode : -1; }'
  put platform/Closer.h <<<$'#pragma once\n#include <unistd.h>\ninline void CloseNow(int fd) { ::close(fd); }'
  put rows/Use.cpp <<<$'#include "platform/Closer.h"\nvoid Drop(int fd) { CloseNow(fd); }'
  # Includes that climb out of a staged folder inside angle brackets.
  put storage/Climb.cpp <<<$'#include <storage/../../veltrum_scan/scan/Sum.h>\nint Climbed() { return 1; }'
  put storage/Climb2.cpp <<<$'#include <storage/../../../../scan/Sum.h>\nint Climbed2() { return 2; }'
  put storage/Gui.cpp <<<$'#include <QtCore/../QtGui/QColor>\nint Red() { return QColor(1, 2, 3).red(); }'
  # Qt made a dependency of the engine, in the table and the build alike.
  sed -i 's/DEPS veltrum_platform)/DEPS veltrum_platform Qt6::Core)/' "$tree/scan/CMakeLists.txt"
  sed -i 's/^| `scan\/` | `platform\/` | |/| `scan\/` | `platform\/` | Core |/' "$tree/docs/ARCHITECTURE.md"
  put scan/Named.cpp <<<$'#include <QString>\nlong NameLength(const char* name) { return QString::fromUtf8(name).size(); }'
  # Include paths, options, rules and links made around the libraries' calls.
  add scan/CMakeLists.txt <<<'set_property(TARGET veltrum_scan APPEND PROPERTY INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/storage)'
  add scan/CMakeLists.txt <<<'set_property(TARGET veltrum_scan APPEND PROPERTY LINK_LIBRARIES veltrum_storage)'
  add rows/CMakeLists.txt <<<'target_compile_options(veltrum_rows PRIVATE "SHELL:-iquote ${PROJECT_SOURCE_DIR}/mainwindow")'
  add storage/CMakeLists.txt <<<'set_source_files_properties(Climb.cpp PROPERTIES COMPILE_OPTIONS "-Wp,-I${PROJECT_SOURCE_DIR}/scan")'
  add rows/CMakeLists.txt <<<'set_property(TARGET veltrum_rows PROPERTY CXX_COMPILER_LAUNCHER env CPATH=${PROJECT_SOURCE_DIR}/platform)'
  add rows/CMakeLists.txt <<<$'add_library(rows_extra OBJECT extra/Extra.cpp)\ntarget_sources(veltrum_rows PRIVATE $<TARGET_OBJECTS:rows_extra>)'
  put rows/extra/Extra.cpp <<<'int Extra() { return 4; }'
  add mainwindow/CMakeLists.txt <<<$'target_link_directories(fixture PRIVATE /usr/local/lib)\ntarget_link_options(fixture PRIVATE -Wl,--no-as-needed)'
  # OS calls by other spellings: the C library declared by hand, Qt's classes.
  sed -i 's/SOURCES Window.cpp/SOURCES Window.cpp Unlink.cpp Plugin.cpp/' "$tree/mainwindow/CMakeLists.txt"
  put mainwindow/Unlink.cpp <<<$'extern "C" int unlink(const char* path) noexcept;\nint RemoveFile(const char* path) { return unlink(path); }'
  put mainwindow/Plugin.cpp <<<$'extern "C" void* dlopen(const char* file, int mode) noexcept;\nvoid* OpenPlugin(const char* file) { return dlopen(file, 2); }'
  put storage/Os.cpp <<'EOT'
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSaveFile>
#include <QTimer>
bool Drop(const QString& path) { return QFile::remove(path); }
bool Put(const QString& path) { QSaveFile file(path); return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1 && file.commit(); }
int Count(const QString& path) { int n = 0; for (QDirIterator it(path); it.hasNext(); it.next()) ++n; return n; }
bool Load(const QString& path) { QLibrary library(path); return library.load(); }
void Tick() { QTimer timer; timer.start(5); }
QString Resolved(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
EOT
  put platform/Delete.cpp <<<$'#include <cstdlib>\n#include <unistd.h>\nint DeleteResolved(const char* path) { char* real = realpath(path, nullptr); const int rc = real ? unlink(real) : -1; std::free(real); return rc; }'
  put rows/Files.cpp <<<$'#include <filesystem>\nbool Gone(const char* path) { return std::filesystem::remove(path); }'
  # Exceptions reviewed for one source, taken by another.
  sed -i 's/SOURCES Window.cpp/& Env.cpp Picture.cpp/' "$tree/mainwindow/CMakeLists.txt"
  put mainwindow/Env.cpp <<<$'#include <cstdlib>\nconst char* Home() { return std::getenv("HOME"); }'
  put storage/Other.cpp <<<$'#include <QFile>\nbool Writable(const QString& path) { QFile file(path); return file.open(QIODevice::WriteOnly); }'
  # Qt's members that read or write a file they are handed by name, on no refused list.
  put mainwindow/Picture.cpp <<'EOT'
#include <QIcon>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
int Width(const QString& path) { return QImage(path).width(); }
bool Store(const QImage& image, const QString& path) { return image.save(path); }
bool HasIcon(const QString& path) { return !QIcon(path).isNull(); }
bool Resource(QTextDocument& document, const QString& path) { return document.resource(2, QUrl(path)).isValid(); }
EOT
  # A system call the processor makes, with no symbol for the symbols check.
  put rows/Raw.cpp <<<$'long Pid() { long result; asm volatile("syscall" : "=a"(result) : "a"(39L) : "rcx", "r11", "memory"); return result; }'
  # The same, and a C call, in the room of platform/ that touches no system, which also
  # reaches the boundary above it through an include the sources cannot read.
  put platform/pure/Probe.cpp <<<$'#define BOUNDARY_HEADER "platform/Fd.h"\n#include BOUNDARY_HEADER\nextern "C" int getpid() noexcept;\nint Pid() { return getpid(); }\nlong Raw() { long result; asm volatile("syscall" : "=a"(result) : "a"(39L) : "rcx", "r11", "memory"); return result; }'
  put rows/Peek.cpp <<<$'namespace veltrum::storage { int StoreVersion(); }\nint Peek() { return veltrum::storage::StoreVersion(); }'
  # The C library's syscall (a system call of any number) where no line allows it, and
  # exceptions for sources the library does not hold: gone, or another library's.
  put rows/Waiter.cpp <<<$'#include <atomic>\nvoid Await(std::atomic<int>& flag) { flag.wait(0); }'
  add "$symbols_doc" <<<$'libc scan/ Gone.cpp syscall(futex)\nos storage/ ../mainwindow/Display.cpp QFile::open'
  # The calls made in one place only, each in a spelling the line patterns of
  # check-rules.sh miss, in platform/ (where only this check sees them) and outside: a
  # thread_local constinit that still has a destructor, a thread started by emplace_back,
  # locks by their numbers, a condition waited for through pthread or a pointer to its
  # lock, an event loop made on the heap, a thread of a QThread subclass.
  put platform/Spellings.cpp <<'EOT'
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <thread>
#include <vector>
thread_local constinit std::vector<int> chain;
std::vector<int>& Chain() { return chain; }
void Work(int) {}
void StartAll(std::vector<std::thread>& workers) { workers.emplace_back(Work, 1); }
bool Hold(int fd) { return ::flock(fd, 2) == 0; }
bool HoldRegion(int fd, struct flock& region) { return ::fcntl(fd, 7, &region) == 0; }
void Park(pthread_cond_t& condition, pthread_mutex_t& mutex) { pthread_cond_wait(&condition, &mutex); }
EOT
  add scan/Lent.cpp <<'EOT'
#include <condition_variable>
#include <mutex>
void Park(std::condition_variable& condition, std::unique_lock<std::mutex>* held) { condition.wait(*held); }
EOT
  add storage/Os.cpp <<'EOT'
#include <QEventLoop>
#include <QThread>
#include <memory>
class Worker : public QThread {
  void run() override {}
};
int Spin() { return std::make_unique<QEventLoop>()->exec(); }
void Go(Worker& worker) { worker.start(); }
EOT
  # An object allowed syscall for the futex calls makes another, and one of a number
  # only known as it runs; a home line names no held call; a syscall line names no call.
  add scan/Wait.cpp <<'EOT'
extern "C" long syscall(long number, ...) noexcept;
long Pid() { return syscall(39); }
long Any(long number) { return syscall(number); }
EOT
  add "$symbols_doc" <<<$'home platform/ Fd.cpp flok\nlibc rows/ Waiter.cpp syscall'
}

# Builds the sound project, writes its Qt names and checks it, then plants every break and
# checks that each is reported and nothing else is.
self_test() (
  local scratch tree status=0 line case_name pattern explained output
  local -a launcher=()
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  tree=$scratch/tree
  # What lies outside the project (the probes, the symbols of the system's libraries) is
  # the same for each of the three checks below: read once.
  kept_outside=$scratch/outside
  mkdir -p "$kept_outside"
  write_sound_project "$tree"
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  build_project() {
    cmake -S "$tree" -B "$tree/build" -G Ninja -DVELTRUM_UNITY=OFF "${launcher[@]}" >"$scratch/cmake.log" 2>&1 &&
      ninja -C "$tree/build" -j 3 >>"$scratch/cmake.log" 2>&1 ||
      { echo "check-build self-test: the project does not build:" >&2; tail -n 20 "$scratch/cmake.log" >&2; return 1; }
  }
  build_project || return 1
  if ! output=$(check_built_tree "$tree/build" "$tree" write 2>&1); then
    echo "check-build self-test: writing the sound project's Qt names fails: $output" >&2
    return 1
  fi
  if ! grep -q '^qt storage/ .*QString' "$tree/$symbols_doc" || ! grep -q '^qt mainwindow/ .*QImage' "$tree/$symbols_doc"; then
    echo "check-build self-test: the Qt names written are not the project's:" >&2
    cat "$tree/$symbols_doc" >&2
    return 1
  fi
  if ! output=$(check_built_tree "$tree/build" "$tree" 2>&1); then
    echo "check-build self-test: the sound project fails: $output" >&2
    return 1
  fi
  plant_breaks "$tree"
  build_project || return 1
  output=$(check_built_tree "$tree/build" "$tree" 2>/dev/null) && {
    echo "check-build self-test: the planted breaks pass" >&2
    return 1
  }
  for case_name in "${planted_cases[@]}"; do
    pattern=${case_name#*|}
    [[ $case_name != "~"* ]] || continue
    if ! grep -qE "$pattern" <<<"$output"; then
      echo "check-build self-test: case '${case_name%%|*}' is not reported (expected a line matching $pattern)" >&2
      status=1
    fi
  done
  while IFS= read -r line; do
    explained=
    for case_name in "${planted_cases[@]}"; do
      if grep -qE "${case_name#*|}" <<<"$line"; then explained=1; break; fi
    done
    if [[ -z $explained ]]; then
      echo "check-build self-test: a line no planted break explains: $line" >&2
      status=1
    fi
  done <<<"$output"
  if ((status == 0)); then
    echo "check-build self-test: $(printf '%s\n' "${planted_cases[@]}" | grep -vc '^~') planted breaks each reported, nothing else"
  fi
  return $status
)

[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0
if [[ ${1:-} == --self-test ]]; then
  self_test
elif [[ ${1:-} == --write-symbols ]]; then
  check_built_tree "$2" "${3:-$check_build_dir/..}" write
else
  [[ -n ${1:-} ]] || { echo "usage: scripts/check-build.sh BUILD [ROOT] | --write-symbols BUILD [ROOT] | --self-test" >&2; exit 2; }
  check_built_tree "$1" "${2:-$check_build_dir/..}"
fi
