# The directives of C++ files that open a header (#include, #include_next, #import), as
# the compiler reads them; scripts/code-lines.sh (include_directives) runs it. Lines
# continued by a backslash are spliced first (a blank between the backslash and the end
# of the line, as GCC allows), a comment is a blank (a block comment across lines too:
# a "#" after one that closes is still the first token of its line), "%:" is "#", and
# nothing inside a comment, a string, a character or a raw string is a directive
# (__has_include only asks whether a header is there: it opens none).
# Prints FILE, the directive's first and last line, the delimiter ("<" or a double quote)
# and the name between the delimiters, tab-separated; for an include of a macro, "-" and
# the rest of the directive.

# The place of the quote that closes a literal begun before TEXT, escapes skipped; 0 when
# the line holds none.
function literal_end(text, quote,   i, n, ch) {
  n = length(text)
  for (i = 1; i <= n; i++) {
    ch = substr(text, i, 1)
    if (ch == "\\") i++
    else if (ch == quote) return i
  }
  return 0
}

# Adds TEXT, a spliced line, to `code` without its comments; `comment` and `raw` (the end
# of a raw string) carry over to the next line.
function read_code(text,   at, c, next_char, closer) {
  while (text != "") {
    if (comment) {
      at = index(text, "*/")
      if (!at) return
      comment = 0; code = code " "; text = substr(text, at + 2); continue
    }
    if (raw != "") {
      at = index(text, raw)
      if (!at) return
      code = code "\"\""; text = substr(text, at + length(raw)); raw = ""; continue
    }
    if (!match(text, /["'\/<]/)) { code = code text; return }
    code = code substr(text, 1, RSTART - 1)
    c = substr(text, RSTART, 1); text = substr(text, RSTART + 1)
    if (c == "/") {
      next_char = substr(text, 1, 1)
      if (next_char == "/") return
      if (next_char == "*") { comment = 1; code = code " "; text = substr(text, 2) }
      else code = code c
      continue
    }
    # An include's header name: what lies between its delimiters is the name, a "//" too.
    if ((c == "<" || c == "\"") && code ~ header_lead) {
      closer = c == "<" ? ">" : "\""
      at = index(text, closer)
      if (!at) { code = code c text; return }
      code = code c substr(text, 1, at); text = substr(text, at + 1); continue
    }
    if (c == "<") { code = code c; continue }
    if (c == "\"" && code ~ /(^|[^[:alnum:]_])(u8|u|U|L)?R$/ && (at = index(text, "(")) > 0) {
      raw = ")" substr(text, 1, at - 1) "\""; text = substr(text, at + 1); continue
    }
    # A quote after a number is a digit separator (1'000), after a prefix a character's.
    if (c == "'" && match(code, /[[:alnum:]_]+$/) && substr(code, RSTART) !~ /^(u8|u|U|L)$/) {
      code = code c; continue
    }
    at = literal_end(text, c)
    if (!at) { code = code c text; return }
    code = code c substr(text, 1, at); text = substr(text, at + 1)
  }
}

# Prints the line held in `code` when it is an include, and starts the next.
function finish(   rest, delim, closer, at) {
  if (code ~ directive) {
    rest = code
    sub(/^[[:space:]]*(#|%:)[[:space:]]*/, "", rest)
    match(rest, /^(include_next|include|import)/)
    rest = substr(rest, RLENGTH + 1)
    sub(/^[[:space:]]+/, "", rest)
    delim = substr(rest, 1, 1)
    closer = delim == "<" ? ">" : delim == "\"" ? "\"" : ""
    if (closer != "" && (at = index(substr(rest, 2), closer)) > 0)
      print file "\t" start "\t" last "\t" delim "\t" substr(rest, 2, at - 1)
    else
      print file "\t" start "\t" last "\t-\t" rest
  }
  code = ""; start = 0
}

BEGIN {
  header_lead = "^[[:space:]]*(#|%:)[[:space:]]*(include_next|include|import)[[:space:]]*$"
  directive = "^[[:space:]]*(#|%:)[[:space:]]*(include_next|include|import)([^[:alnum:]_]|$)"
}
FNR == 1 {
  if (start) finish()
  file = FILENAME; comment = 0; raw = ""; pending = ""; code = ""; start = 0
}
{
  line = $0
  sub(/\r$/, "", line)
  if (!start) start = FNR
  last = FNR
  if (match(line, /\\[[:space:]]*$/)) { pending = pending substr(line, 1, RSTART - 1); next }
  read_code(pending line)
  pending = ""
  if (!comment && raw == "") finish()
}
END { if (start) finish() }
