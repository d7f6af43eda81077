#include "scan/detail/CsvLineReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/pure/DayCount.h"
#include "scan/detail/CsvPaths.h"

namespace veltrum::scan::detail {

CsvLineReader::CsvLineReader(Source source, std::size_t bufferSize, std::size_t maxLineSize)
    : source_(std::move(source)),
      maxLineSize_(std::max<std::size_t>(maxLineSize, bufferSize < 16 ? 16 : bufferSize)),
      buffer_(bufferSize < 16 ? 16 : bufferSize) {}

bool CsvLineReader::Fill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) {
    // One line fills the buffer: make room for the rest of it, up to the most.
    if (buffer_.size() >= maxLineSize_) return false;
    buffer_.resize(std::min(maxLineSize_, buffer_.size() * 2));
  }
  const std::size_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  const char* const added = buffer_.data() + end_;
  lineBreaks_ += static_cast<std::uint64_t>(std::count(added, added + got, '\n'));
  lastByte_ = added[got - 1];
  end_ += got;
  return true;
}

namespace {

// Whether a path's root ("/", "C:" or "\\\\") begins at `at`.
bool RootAt(std::string_view text, std::size_t at) { return at < text.size() && CsvRootLength(text.substr(at)) > 0; }

// The bytes after a line break that show whether a row starts there: its quote and a
// root of up to two bytes.
constexpr std::size_t kRowStartBytes = 3;

// The line break in text from `from` on that ends the line: the first outside quotes,
// or one inside a quoted field that a row's start follows (the field lost its closing
// quote). npos when the text holds none yet. The quote state, the first break of any
// kind (kept for a line whose quote never closes) and `from` carry over from one call to
// the next, so a line that takes many refills is read in linear time; a break whose
// following bytes have not come in is looked at again. complete: no more bytes come.
std::size_t FindLineBreak(std::string_view text, bool complete, std::size_t& from, bool& inQuotes,
                          std::size_t& firstBreak) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (c != '\n') continue;
    if (firstBreak == std::string_view::npos) firstBreak = i;
    if (!inQuotes) return i;
    if (!complete && text.size() - i - 1 < kRowStartBytes) {
      from = i;
      return std::string_view::npos;
    }
    if (i + 1 < text.size() && text[i + 1] == '"' && RootAt(text, i + 2)) return i;
  }
  from = text.size();
  return std::string_view::npos;
}

}  // namespace

bool CsvLineReader::NextLine(std::string_view& line) {
  tooLong_ = false;
  ended_ = false;
  if (!SkipRestOfLongLine()) return false;
  LineBounds bounds{};
  if (!FindLineEnd(bounds)) return false;
  line = LineUpTo(bounds.end);
  ConsumeTo(bounds.next);
  return true;
}

bool CsvLineReader::SkipRestOfLongLine() {
  while (skipToLineEnd_) {
    const void* found = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
    if (found) {
      ConsumeTo(static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1);
      skipToLineEnd_ = false;
    } else {
      ConsumeTo(end_);
      if (!Fill()) return false;
    }
  }
  return true;
}

bool CsvLineReader::FindLineEnd(LineBounds& bounds) {
  bool inQuotes = false;
  std::size_t firstBreak = std::string_view::npos;  // from begin_, as every position here
  std::size_t scanned = 0;
  for (;;) {
    const std::string_view held(buffer_.data() + begin_, end_ - begin_);
    const bool full = begin_ == 0 && end_ == buffer_.size() && buffer_.size() >= maxLineSize_;
    const std::size_t lineBreak = FindLineBreak(held, full || atEnd_, scanned, inQuotes, firstBreak);
    if (lineBreak != std::string_view::npos) {
      bounds = EndedAtBreak(begin_ + lineBreak);
      return true;
    }
    if (!full && !atEnd_) {
      Fill();  // moves the bytes to the buffer's start: positions from begin_ still hold
      continue;
    }
    if (begin_ == end_) return false;
    if (inQuotes && firstBreak != std::string_view::npos) {
      // An unbalanced quote: the line ends at its own first line break.
      bounds = EndedAtBreak(begin_ + firstBreak);
    } else {
      bounds = {end_, end_};
      // A physical line longer than the most: keep its start, drop the rest.
      skipToLineEnd_ = full && !atEnd_;
      tooLong_ = full;
    }
    return true;
  }
}

CsvLineReader::LineBounds CsvLineReader::EndedAtBreak(std::size_t lineBreak) {
  ended_ = true;
  return {lineBreak, lineBreak + 1};
}

// The line from begin_ to end without a carriage return before its line break and,
// for the first line, without a UTF-8 byte-order mark.
std::string_view CsvLineReader::LineUpTo(std::size_t end) {
  std::string_view line(buffer_.data() + begin_, end - begin_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (firstLine_) {
    firstLine_ = false;
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  }
  return line;
}

void CsvLineReader::ConsumeTo(std::size_t next) {
  consumed_ += next - begin_;
  begin_ = next;
}

std::string_view CsvFieldReader::Next() {
  if (done_) return {};
  ++count_;
  if (!rest_.empty() && rest_.front() == '"') return NextQuoted();
  const std::size_t separator = rest_.find(separator_);
  const std::string_view field = rest_.substr(0, separator);
  if (field.find('"') != std::string_view::npos) malformed_ = true;
  AdvancePast(separator);
  return field;
}

// A quoted field: up to its closing quote, with doubled quotes inside made single.
std::string_view CsvFieldReader::NextQuoted() {
  bool doubled = false;
  std::size_t i = 1;
  for (; i < rest_.size(); ++i) {
    if (rest_[i] != '"') continue;
    if (i + 1 < rest_.size() && rest_[i + 1] == '"') {
      doubled = true;
      ++i;
      continue;
    }
    break;
  }
  std::string_view inner = rest_.substr(1, i - 1);
  if (doubled) {
    unquoted_.clear();
    for (std::size_t k = 0; k < inner.size(); ++k) {
      unquoted_.push_back(inner[k]);
      if (inner[k] == '"') ++k;  // the second quote of a pair
    }
    inner = unquoted_;
  }
  const std::size_t separator = i < rest_.size() ? rest_.find(separator_, i + 1)
                                                 : std::string_view::npos;
  // After the closing quote comes the separator or the line's end, nothing else.
  if (i >= rest_.size()) malformed_ = true;
  else if (separator == std::string_view::npos ? i + 1 != rest_.size() : separator != i + 1) malformed_ = true;
  AdvancePast(separator);
  return inner;
}

void CsvFieldReader::AdvancePast(std::size_t separator) {
  if (separator == std::string_view::npos) {
    done_ = true;
    rest_ = {};
  } else {
    rest_.remove_prefix(separator + 1);
  }
}

std::optional<std::uint64_t> ParseCsvNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, unsigned(c - '0'), &value))
      return std::nullopt;
  }
  return value;
}

namespace {

std::size_t DigitsAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - at;
}

// The length of the row's columns from size to attributes starting at `at` (just after
// a separator), 0 when they are not there.
std::size_t RowTailAt(std::string_view text, std::size_t at) {
  const std::size_t start = at;
  for (int size = 0; size < 2; ++size) {
    const std::size_t digits = DigitsAt(text, at);
    if (digits == 0 || at + digits >= text.size() || text[at + digits] != ',') return 0;
    at += digits + 1;
  }
  // The date: none, or one as the export writes it, in quotes when its separators hold
  // a comma.
  if (at < text.size() && text[at] != ',') {
    const std::size_t quote = text[at] == '"' ? 1 : 0;
    const std::size_t end = quote ? text.find('"', at + 1) : text.find(',', at);
    double day = 0;
    if (end == std::string_view::npos || !ParseCsvDate(text.substr(at + quote, end - at - quote), day)) return 0;
    at = end + quote;
  }
  if (at >= text.size() || text[at] != ',') return 0;
  ++at;
  const std::size_t digits = DigitsAt(text, at);
  return digits == 0 ? 0 : at + digits - start;
}

}  // namespace

namespace {

// The separator before the first row's columns from `from` on, and their length.
std::size_t FindRowTail(std::string_view text, std::size_t from, std::size_t& length) {
  for (std::size_t comma = text.find(',', from); comma != std::string_view::npos; comma = text.find(',', comma + 1)) {
    length = RowTailAt(text, comma + 1);
    if (length > 0) return comma;
  }
  return std::string_view::npos;
}

// The quote that begins a row from `from` on.
std::size_t FindRowStart(std::string_view text, std::size_t from) {
  for (std::size_t quote = text.find('"', from); quote != std::string_view::npos; quote = text.find('"', quote + 1)) {
    if ((quote == 0 || text[quote - 1] != ',') && RootAt(text, quote + 1)) return quote;
  }
  return std::string_view::npos;
}

// The row tails in the text; with namesQuoted, not those right after a quote.
std::size_t CountRowTailsIn(std::string_view text, bool namesQuoted) {
  std::size_t tails = 0;
  std::size_t length = 0;
  for (std::size_t at = FindRowTail(text, 0, length); at != std::string_view::npos;
       at = FindRowTail(text, at + 1 + length, length)) {
    if (!namesQuoted || at == 0 || text[at - 1] != '"') ++tails;
  }
  return tails;
}

}  // namespace

std::size_t CountRowTails(std::string_view text) { return CountRowTailsIn(text, false); }

std::size_t CountRowTailsInPath(std::string_view path) { return CountRowTailsIn(path, true); }

std::size_t CountRowStarts(std::string_view text) {
  // A line that begins at a root is a row that lost its opening quote.
  std::size_t starts = RootAt(text, 0) ? 1 : 0;
  for (std::size_t at = FindRowStart(text, 0); at != std::string_view::npos; at = FindRowStart(text, at + 1)) ++starts;
  return starts;
}

std::size_t RowsHeld(std::string_view text, bool beginsARow) {
  std::size_t parts = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++parts;
  // A data line begins a row, whatever is left of that row's start and tail; each row
  // start after its beginning at a line break (a lone CR where the LF was lost) is one
  // more. (A quote before a separator inside a path, `""/`, starts no row.)
  std::size_t laterStarts = 0;
  for (std::size_t at = FindRowStart(text, 1); at != std::string_view::npos; at = FindRowStart(text, at + 1))
    if (text[at - 1] == '\r' || text[at - 1] == '\n') ++laterStarts;
  return std::max({parts, laterStarts + (beginsARow ? 1 : 0), CountRowStarts(text), CountRowTails(text)});
}

std::size_t FirstRowPosition(std::string_view text) {
  std::size_t length = 0;
  return std::min(FindRowStart(text, 0), FindRowTail(text, 0, length));
}

namespace {

// The parts of a date as the export writes it: the digits of year, month, day, hour,
// minute and second, each part whole; false when the text has another form. parts
// holds six values.
bool DateParts(std::string_view text, int* parts) {
  static constexpr std::size_t kDigits[] = {4, 2, 2, 2, 2, 2};
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t digits = DigitsAt(text, at);
    if (count == std::size(kDigits) || digits != kDigits[count]) return false;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
    parts[count++] = value;
    at += digits;
    // The separator: anything but digits, up to the next part.
    const std::size_t separator = at;
    while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
    if (at == text.size() && separator != at) return false;
  }
  // A date without its time is at midnight; a time is whole, so that a part lost
  // never moves the others into its place.
  if (count == 3) parts[3] = parts[4] = parts[5] = 0;
  return count == 3 || count == std::size(kDigits);
}

}  // namespace

bool ParseCsvDate(std::string_view text, double& dayCount) {
  dayCount = 0;
  int parts[6] = {};
  if (!DateParts(text, parts)) return false;
  const auto [year, month, day, hour, minute, second] = parts;
  if (!platform::IsCalendarDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return false;
  const std::int64_t days = platform::DaysFromCivil(year, month, day) + platform::kUnixEpochDay;
  const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before 1899-12-30 the day count is negative and the time of day counts away from
  // zero, as the day-count form defines it.
  dayCount = days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
  return true;
}

}  // namespace veltrum::scan::detail
