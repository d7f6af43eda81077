# What the checks (check-layers.sh, check-rules.sh) read of a line of C++. Sourced, not run.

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
