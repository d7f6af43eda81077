# What the checks (check-layers.sh, check-rules.sh) read of a line of C++. Sourced, not run.

code_lines_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# strip_comment LINE: sets `code` to the line without its comment, the text from a "//"
# that begins the line or follows a blank or a bracket, so a "://" inside a string stays.
strip_comment() {
  local pattern='(^|[[:space:]{};()])//'
  code=$1
  if [[ $code =~ $pattern ]]; then code=${code%%"${BASH_REMATCH[0]}"*}${BASH_REMATCH[1]}; fi
}

# read_hit ROOT LINE: sets `file` (from ROOT), `number` and `text` from a line of grep -n.
read_hit() {
  local hit=${2#"$1/"}
  file=${hit%%:*}
  hit=${hit#*:}
  number=${hit%%:*}
  text=${hit#*:}
}

# library_text_files FOLDER...: prints, each ended by a NUL, the text files below the
# FOLDERs that the checks read: every extension but CMake's files and the documents.
library_text_files() {
  grep -rlIZ --exclude=CMakeLists.txt --exclude='*.cmake' --exclude='*.md' '' "$@" || true
}

# include_directives: reads file names, each ended by a NUL, and prints every directive
# of theirs that opens a header, as the compiler reads it whatever the spelling (lines
# spliced, comments blanked, "%:" for "#"): one line each, FILE, its first and last
# line, the delimiter and the name (scripts/include-directives.awk says how).
include_directives() {
  xargs -0 -r awk -f "$code_lines_dir/include-directives.awk"
}

