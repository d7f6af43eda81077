#!/usr/bin/env bash
# Checks that each rule the libraries share is written once, in its home: a copy under
# another name is how two places come to disagree (three folder-of helpers with three
# meanings, a date valid in one reader and refused in another).
#
#   scripts/check-rules.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check-rules.sh --self-test
#
# Each rule below is one pattern, written for what a copy does rather than what it is
# called, and the files that are its home. The pattern may match only in a home; a match
# anywhere else in a library folder (every text file, whatever its extension, CMake
# files aside) is reported with the rule and where the rule lives. A rule's home must
# still hold a match, so a moved or renamed home fails the check instead of leaving the
# pattern to guard nothing. The text after "//" is a comment and never matches. Tests,
# benchmarks and tools are not checked: a test may write a rule out as its oracle.
#
# Prints one line per copy (file:line: rule: where it lives) or stale home and exits 1
# when there is any.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/code-lines.sh"

# rule NAME HOMES PATTERN SAMPLE ADVICE
#   HOMES    the files, from the repository root, where PATTERN may match (space-separated)
#   PATTERN  an extended regular expression (grep -E) that a copy of the rule matches
#   SAMPLE   a line that copies the rule: the self-test plants it outside the homes
#   ADVICE   what to call instead
rule_names=()
declare -A rule_homes=() rule_pattern=() rule_sample=() rule_advice=() rule_more=() rule_except=() rule_sound=()
rule() {
  rule_names+=("$1")
  rule_homes[$1]=$2 rule_pattern[$1]=$3 rule_sample[$1]=$4 rule_advice[$1]=$5
}
# also NAME SAMPLE: another form a copy of the rule takes, which the self-test plants too
also() { rule_more[$1]+="$2"$'\n'; }
# unless NAME PATTERN SAMPLE: what PATTERN matches is no copy of the rule, though the
# rule's own pattern takes it for one (a function declared to return a thread starts
# none); the check looks at the rest of the line. The self-test's sound tree holds SAMPLE.
unless() {
  rule_except[$1]=$2
  rule_sound[$1]+="$3"$'\n'
}

# The system's text for an errno value: strerror is not thread-safe, and the scan
# threads and the window report errors at once.
rule errno-text platform/ErrorText.cpp \
  '(^|[^[:alnum:]_])(strerror(_r|_l)?|perror)[[:space:]]*\(|(generic|system)_category\(\)[[:space:]]*\.[[:space:]]*message' \
  'return std::strerror(errno);' \
  'call platform::ErrorText'
also errno-text 'return std::generic_category().message(e);'

# ASCII letters and their case: a letter range written out, or the C library's
# classification and case calls, which follow the locale.
rule ascii-case platform/pure/AsciiText.h \
  "<=[[:space:]]*(u8|u|U|L)?'[zZ]'|(u8|u|U|L)?'[zZ]'[[:space:]]*>=|Char\\('[zZ]'\\)|(^|[^[:alnum:]_.>])(std::)?(to(upper|lower)|tow(upper|lower)|isw?(upper|lower|alpha|alnum))[[:space:]]*\\(|::(to(upper|lower)|tow(upper|lower)|isw?(upper|lower|alpha|alnum))([^[:alnum:]_]|$)" \
  "if (c >= u'a' && c <= u'z') c -= 32;" \
  'use platform/pure/AsciiText.h (AsciiUpper, UpperAscii, EqualsIgnoringAsciiCase, IsAsciiLetter, ...)'
also ascii-case "const bool lower = 'a' <= c && 'z' >= c;"
also ascii-case "std::transform(name.begin(), name.end(), name.begin(), ::tolower);"

# A path's last part and the folder before it: a cut at the last "/", or Qt's section
# counted from the end.
rule path-parts platform/pure/PathParts.h \
  "(rfind|find_last_of|lastIndexOf)\\([[:space:]]*((u8|u|U|L)?'/'|(u8|u)?\"/\"|(QLatin1Char|QChar|Char)\\('/'\\)|PathDelim|QDir::separator\\(\\))[[:space:]]*\\)|section\\([[:space:]]*((u8|u|U|L)?'/'|\"/\"|(QLatin1Char|QChar|Char)\\('/'\\)|PathDelim|QDir::separator\\(\\))[[:space:]]*,[[:space:]]*-|(strrchr|memrchr|wcsrchr)[[:space:]]*\\([^)]*((u8|u|U|L)?'/'|PathDelim)|QFileInfo[[:space:]]*\\(.*\\)\\.(fileName|path)[[:space:]]*\\(\\)" \
  "const auto slash = path.rfind('/');" \
  'use platform/pure/PathParts.h (LastPartOf, FolderOf, FolderWithSlash)'
also path-parts "const QString name = path.section('/', -1);"
also path-parts "const char* name = strrchr(path, '/');"
also path-parts "const QString name = QFileInfo(path).fileName();"

# The calendar: the leap-year rule and the era arithmetic between dates and day counts.
rule calendar platform/pure/DayCount.h \
  '%[[:space:]]*400([^0-9]|$)|146097|31[[:space:]]*,[[:space:]]*2[89][[:space:]]*,[[:space:]]*31' \
  'const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;' \
  'use platform/pure/DayCount.h (IsCalendarDate, DaysFromCivil, CivilFromDays)'
also calendar 'static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};'

# Day zero of a day count, 1899-12-30: the count of the Unix epoch, and the Qt date.
rule day-zero 'platform/pure/DayCount.h storage/utils/DayCountDateTime.cpp' \
  '25569|2415019|1899[[:space:]]*,[[:space:]]*12[[:space:]]*,[[:space:]]*30' \
  'const QDate zero(1899, 12, 30);' \
  'use platform::kUnixEpochDay, or storage/utils/DayCountDateTime.h for Qt dates'
also day-zero 'const QDate zero = QDate::fromJulianDay(2415019);'

# The temporary-files folder: $TMPDIR when it is an absolute path, else /tmp.
rule temp-folder platform/Folders.cpp \
  'TMPDIR|temp_directory_path|QDir::tempPath|QStandardPaths::TempLocation|QTemporary(Dir|File)|"/tmp"|P_tmpdir|(^|[^[:alnum:]_])(tmpnam|tempnam)[[:space:]]*\(' \
  'const QString temp = QDir::tempPath();' \
  'call platform::TemporaryFolder'
also temp-folder 'const auto folder = std::filesystem::temp_directory_path();'

# The question before a save replaces a file.
rule overwrite-question mainwindow/shared/MessageDialogs.cpp \
  'already exists\. Do you want to overwrite' \
  'T("The file already exists. Do you want to overwrite it?")' \
  'call ConfirmOverwrite (mainwindow/shared/MessageDialogs.h)'

# A path held in a QString to the system's bytes and back: Qt's own codecs lose the
# bytes of a name that is not UTF-8, and the two-step form is the rule written out.
rule path-bytes platform/toolkit/NativePath.h \
  'QFile::(en|de)codeName|(from|to)Local8Bit|fromStdU16String\([[:space:]]*(platform::)?DecodeFileName|EncodeFileName\(.*(toStdU16String|utf16)\(' \
  'const std::string bytes = platform::EncodeFileName(path.toStdU16String());' \
  'call platform::NativePath or platform::PathFromNative (platform/toolkit/NativePath.h)'

# How long an extension may be to name a file type.
rule extension-length platform/pure/PathParts.h \
  'bool[[:space:]]+[[:alnum:]_]*(ValidExt|ExtLength)[[:alnum:]_]*[[:space:]]*\(|(Ext|Key)[[:alnum:]_]*[[:space:]]*=[[:space:]]*1[56]([^0-9]|$)|(ext|Ext|suffix|Suffix)[[:alnum:]_]*(\(\))?\.(size|length)\(\)[[:space:]]*(<|<=|>|>=)[[:space:]]*1[56]([^0-9]|$)' \
  'bool ValidExt(const QString& ext) { return !ext.isEmpty() && ext.size() < 16; }' \
  'call platform::IsValidExtLength'
also extension-length 'if (!ext.isEmpty() && ext.size() <= 15) return ext;'

# Qt's change events turned into a control's change operations: the control bases and
# the tree-grid share one dispatcher.
rule change-events platform/toolkit/ChangeEvents.cpp \
  '(case[[:space:]]+|==[[:space:]]*)QEvent::(EnabledChange|FontChange|PaletteChange|WindowTitleChange|StyleChange|ThemeChange|LayoutDirectionChange)' \
  'case QEvent::FontChange:' \
  'call toolkit::DispatchChange (platform/toolkit/ChangeEvents.h)'
also change-events 'if (event->type() == QEvent::FontChange) Relayout();'

# An entry that stands for a folder rather than a drive: the drive a folder entry names
# and the shares its results show follow one test of the kinds.
rule folder-entry scan/ScanTargetType.h \
  'DT_FOLDER([^[:alnum:]_].*)?DT_USERFOLDER|DT_USERFOLDER([^[:alnum:]_].*)?DT_FOLDER([^[:alnum:]_]|$)' \
  'return type == DT_FOLDER || type == DT_USERFOLDER;' \
  'call scan::IsFolderEntryType'
also folder-entry 'if (target.Type == DT_USERFOLDER || target.Type == DT_FOLDER) drive = FindDriveTarget(targets, path);'

# A message's words are a template the catalogue can hold (platform/pure/MessageText.h): a
# message made from words put together while running reaches the window in English.
# Only the text of an exception, which the program did not word, becomes one.
rule message-words 'platform/pure/MessageText.h platform/pure/MessageText.cpp scan/RecordStore.cpp' \
  'TMessageText[[:space:]]*[({][[:space:]]*[^)}[:space:]]' \
  'return platform::TMessageText("line " + std::to_string(line) + " was left out");' \
  'build it with platform::Said or platform::Counted, its counts and paths as arguments'
also message-words 'warnings.push_back(TMessageText{text});'

# The templates are what the message template (po/veltrum.pot) takes from the sources,
# and it reads string literals only: a template handed in as a variable is never
# translated.
rule message-template 'platform/pure/MessageText.h platform/pure/MessageText.cpp' \
  '(^|[^[:alnum:]_])(Said|Counted)[[:space:]]*\([[:space:]]*[^"[:space:]]' \
  'problem = Said(why).Text(path);' \
  'write the English template as a literal in the Said or Counted call'
also message-template 'return platform::Counted(one, many, count);'

# Who follows what the window's results, views and map announce, and in which order, is
# one list: a follower made to follow anywhere else is told in an order no one reads.
rule followers mainwindow/window/MainWindowFollowers.cpp \
  '(\.|->|::)[[:space:]]*Follow[[:space:]]*\(' \
  'results.Changed.Follow([this](const TSavedPath&) { views_->LoadFreshResults(); });' \
  'make it follow in TfrmVeltrumMain::FollowEachOther (mainwindow/window/MainWindowFollowers.cpp)'
also followers 'window_.Announcements().Kept.Follow(std::bind(&TFolderMonitors::FollowAgain, this));'

# A thread is started in one place, where a start that fails (a limit on threads, no
# memory or address space for its stack) always raises the same error for its caller to
# tell or absorb, never an abort.
rule thread-start platform/Threads.cpp \
  'std::j?thread[[:space:]]*[({]|std::j?thread[[:space:]]+[[:alnum:]_]+[[:space:]]*[({][^)}]|emplace_back[[:space:]]*\([[:space:]]*\[|QThread::create|QtConcurrent::|std::async[[:space:]]*\([[:space:]]*(std::)?launch::async|(^|[^[:alnum:]_])pthread_create[[:space:]]*\(' \
  'worker_ = std::thread([this] { Run(); });' \
  'start it with platform::StartThread, StartStoppableThread or StartTask (platform/Threads.h)'
also thread-start 'threads_.emplace_back([this] { WorkerLoop(); });'
also thread-start 'thread_.reset(QThread::create([this] { Execute(); }));'
also thread-start 'return std::async(std::launch::async, count);'
also thread-start 'std::jthread StartWatcher(int fd) { return std::jthread(Watch, fd); }'
# A function declared to return a thread: by its parameters, or, with its body on the
# line, by the body's brace after its parameter list (a variable has none there; the
# body itself is still read), or by a trailing return type.
unless thread-start \
  'std::j?thread[[:space:]]+[[:alnum:]_]+[[:space:]]*\([[:space:]]*((const[[:space:]]+)?[[:alnum:]_:<>]+([[:space:]]+|[[:space:]]*[&*]+[[:space:]]*)(\.\.\.[[:space:]]*)?[[:alnum:]_]+[[:space:]]*[,)=]|(void|bool|char|short|int|long|unsigned|signed|float|double|(std::)?size_t)[[:space:]&*]*[,)])|std::j?thread[[:space:]]+[[:alnum:]_]+[[:space:]]*\(([^()]|\(([^()]|\([^()]*\))*\))*\)[[:space:]]*((const|noexcept|override|final)[[:space:]]*)*\{|->[[:space:]]*std::j?thread' \
  'std::jthread StartWorker(unsigned index);'
rule_sound[thread-start]+='std::thread StartReader(const Options& options, int fd) { return platform::StartThread(Read, options, fd); }'$'\n'
rule_sound[thread-start]+='std::jthread StartCounter(long);'$'\n'
rule_sound[thread-start]+='std::jthread StartWatcher(std::function<void(std::stop_token)> watch) { return platform::StartStoppableThread(std::move(watch)); }'$'\n'
rule_sound[thread-start]+='auto StartPoller(int fd) -> std::jthread { return platform::StartStoppableThread(Poll, fd); }'$'\n'

# A value of each thread's own with a destructor: the C library registers the destructor
# with memory of its own on the thread's first use and aborts the process when there is
# none. Only a thread_local with no destructor (constinit) stands outside the home.
rule thread-local platform/PerThread.h \
  '(^|[^[:alnum:]_])thread_local[[:space:]]+([^c[:space:]]|c[^o]|co[^n]|con[^s]|cons[^t]|const[^i])' \
  'thread_local std::u16string buffer;' \
  'keep it with platform::ThisThreads, or make it constinit and trivially destructible (platform/PerThread.h)'
also thread-local 'static thread_local std::vector<int> chain;'

# A lock file's lock is taken in one place, where every wait on it has the bound of
# waits on lock files: a lock another run holds, stopped or hung, never stalls a run.
rule lock-wait platform/BoundedWait.cpp \
  '(^|[^[:alnum:]_])flock[[:space:]]*\([^)]*(LOCK_(SH|EX)|,[[:space:]]*[a-z_][[:alnum:]_]*[[:space:]]*\))|F_(OFD_)?SETLKW|(^|[^[:alnum:]_])lockf[[:space:]]*\(' \
  'while (::flock(fd, LOCK_EX) != 0) {}' \
  'take it with platform::TryLock or platform::LockBy (platform/BoundedWait.h)'
also lock-wait 'return ::flock(fd, operation) == 0;'
also lock-wait 'fcntl(fd, F_SETLKW, &region);'

# A condition is waited for with a deadline, or without one only where the process's
# own threads make it true (a thread's or a condition variable's wait with no time).
rule condition-wait platform/BoundedWait.cpp \
  '(\.|->)[[:space:]]*wait[[:space:]]*\([[:space:]]*(\)|&?[[:alnum:]_]+[[:space:]]*(\)|,[[:space:]]*([^s[:space:]]|s[^t]|st[^d]|std[^:]|std::[^m])))' \
  'done_.wait(lock, [&] { return finished_; });' \
  'wait with a deadline (wait_for, wait_until), or with platform::AwaitOwnThreads for the process'"'"'s own work (platform/BoundedWait.h)'
also condition-wait 'thread_->wait();'
also condition-wait 'ready.wait(guard);'

# The window's event loop run to wait for something keeps a timer, so a wake-up that
# never comes costs a moment, not the rest of the run.
rule event-loop-wait platform/toolkit/EventWait.cpp \
  'WaitForMoreEvents|QEventLoop[[:space:]]+[[:alnum:]_]+[[:space:]]*[;({]' \
  'while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);' \
  'wait with toolkit::ProcessEventsUntil (platform/toolkit/EventWait.h)'
also event-loop-wait 'QEventLoop loop;'

# Sets `folders` to the library folders of ROOT: each top folder where a CMakeLists.txt
# builds a library (build trees, recognised by their CMakeCache.txt, are skipped).
library_folders() {
  local root=$1 top
  folders=()
  for top in "$root"/*/; do
    top=${top%/}
    [[ ! -f $top/CMakeCache.txt ]] || continue
    case ${top##*/} in tests | bench | tools) continue ;; esac
    if grep -rqE --include=CMakeLists.txt 'veltrum_(header_)?library\(' "$top"; then folders+=("$top"); fi
  done
}

check_tree() {
  local root=$1 name hit file number text failures=0 held probe
  local -a folders=() patterns=()
  local -A held_by=()
  library_folders "$root"
  for name in "${rule_names[@]}"; do patterns+=(-e "${rule_pattern[$name]}"); done
  while IFS= read -r hit; do
    read_hit "$root" "$hit"
    strip_comment "$text"
    for name in "${rule_names[@]}"; do
      [[ $code =~ ${rule_pattern[$name]} ]] || continue
      if [[ -n ${rule_except[$name]:-} ]]; then
        probe=$code
        while [[ $probe =~ ${rule_except[$name]} ]]; do probe=${probe/"${BASH_REMATCH[0]}"/ }; done
        [[ $probe =~ ${rule_pattern[$name]} ]] || continue
      fi
      if [[ " ${rule_homes[$name]} " == *" $file "* ]]; then
        held_by[$name:$file]=1
      else
        echo "$file:$number: $name: the rule lives in ${rule_homes[$name]}; ${rule_advice[$name]}"
        failures=$((failures + 1))
      fi
    done
  done < <(((${#folders[@]} == 0)) ||
             grep -rnIE --exclude=CMakeLists.txt --exclude='*.cmake' "${patterns[@]}" "${folders[@]}" || true)
  for name in "${rule_names[@]}"; do
    for held in ${rule_homes[$name]}; do
      if [[ -z ${held_by[$name:$held]:-} ]]; then
        echo "$held: $name: the rule's home holds no match of its pattern; move the rule back or update the check"
        failures=$((failures + 1))
      fi
    done
  done
  if ((failures > 0)); then
    echo "check-rules: a rule is written outside its home (lines above)" >&2
    return 1
  fi
}

# Writes the self-test's sound tree at DIR: two libraries, every rule's home holding the
# rule, the same text in comments elsewhere, what looks like a copy and is none, and
# copies where they are not checked.
write_sound_tree() {
  local tree=$1 name home
  mkdir -p "$tree"/{platform,scan,tests/scan,tools}
  printf '%s\n' 'veltrum_library(veltrum_platform)' >"$tree/platform/CMakeLists.txt"
  printf '%s\n' 'veltrum_library(veltrum_scan DEPS veltrum_platform)' \
    '# const auto slash = path.rfind('"'/'"');  (CMake never checked)' >"$tree/scan/CMakeLists.txt"
  printf '%s\n' '#include "platform/ErrorText.h"' 'int Scan() { return 0; }' >"$tree/scan/Scan.cpp"
  for name in "${rule_names[@]}"; do
    for home in ${rule_homes[$name]}; do
      mkdir -p "$tree/${home%/*}"
      printf '%s\n' "${rule_sample[$name]}" >>"$tree/$home"
      [[ -f $tree/${home%%/*}/CMakeLists.txt ]] ||
        printf '%s\n' "veltrum_library(veltrum_${home%%/*})" >"$tree/${home%%/*}/CMakeLists.txt"
    done
    printf '%s\n' "  // ${rule_sample[$name]}" "  x = 1;  // ${rule_sample[$name]}" >>"$tree/scan/Scan.cpp"
    printf '%s' "${rule_sound[$name]:-}" >>"$tree/scan/Scan.cpp"
    printf '%s\n' "${rule_sample[$name]}" >>"$tree/tests/scan/ScanTest.cpp"
    printf '%s\n' "${rule_sample[$name]}" >>"$tree/tools/Tool.cpp"
  done
}

# The check must pass the sound tree and report each planted copy, in a source, a
# header or a file of any other extension, with exactly one line naming its rule; a home
# that lost its rule is reported too. Each case's edits are undone before the next.
self_test() {
  local scratch status=0 name got output expected nl=$'\n' place home sample case_count=0
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  local tree=$scratch/tree
  write_sound_tree "$tree"
  cp -r "$tree" "$scratch/sound"
  run_case() {  # run_case NAME EXPECTED
    case_count=$((case_count + 1))
    got=0
    check_tree "$tree" >"$scratch/output" 2>/dev/null || got=$?
    output=
    IFS= read -r -d '' output <"$scratch/output" || true
    output=${output%"$nl"}
    if [[ -z $2 ]]; then
      if [[ $got != 0 || -n $output ]]; then
        echo "check-rules self-test: the sound tree fails: $output" >&2
        status=1
      fi
    elif [[ $got != 1 || $output == *"$nl"* || $output != *"$2"* ]]; then
      echo "check-rules self-test: case '$1' gave status $got and '$output', expected one line with '$2'" >&2
      status=1
    fi
    rm -rf "$tree"
    cp -r "$scratch/sound" "$tree"
  }
  run_case sound ''
  # One copy of each rule, in turn in a source, a header and a file of another extension.
  local -a places=(scan/Copy.cpp scan/detail/Copy.h scan/Copy.inc)
  local i=0
  for name in "${rule_names[@]}"; do
    place=${places[i % ${#places[@]}]}
    i=$((i + 1))
    mkdir -p "$tree/${place%/*}"
    printf '%s\n' 'int before = 0;' "  ${rule_sample[$name]}" >"$tree/$place"
    run_case "$name in $place" "$place:2: $name:"
    while IFS= read -r sample; do
      [[ -n $sample ]] || continue
      mkdir -p "$tree/${place%/*}"
      printf '%s\n' 'int before = 0;' "  $sample" >"$tree/$place"
      run_case "$name as '$sample'" "$place:2: $name:"
    done <<<"${rule_more[$name]:-}"
    home=${rule_homes[$name]%% *}
    grep -vxF -e "${rule_sample[$name]}" "$scratch/sound/$home" >"$tree/$home" || true
    run_case "$name's home emptied" "$home: $name: the rule's home holds no match"
  done
  if ((status == 0)); then echo "check-rules self-test: $case_count cases pass"; fi
  return $status
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
