// Turns a filter text into terms and alternatives. Every text is acceptable: what is
// not a valid comparison becomes a text pattern.
#include <algorithm>
#include <clocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/pure/DayCount.h"
#include "platform/pure/FileNames.h"
#include "scan/Filters.h"
#include "scan/detail/LocalDays.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::scan {
namespace {

using std::u16string_view;

constexpr char16_t kQuote = u'"';

bool IsBlankOrControl(char16_t unit) { return unit <= u' '; }

u16string_view Trim(u16string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

using platform::AsciiUpper;
using platform::EqualsIgnoringAsciiCase;
using platform::StartsWithIgnoringAsciiCase;

// Copy(text, position, count) with 0-based position: never reads past the end.
u16string_view Part(u16string_view text, std::size_t position, std::size_t count) {
  return position >= text.size() ? u16string_view() : text.substr(position, count);
}

// A whole decimal number with an optional sign that fits 32 bits; nothing else.
bool ReadWholeNumber(u16string_view text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > std::numeric_limits<std::int32_t>::max() + std::int64_t{1}) return false;
  }
  value = negative ? -magnitude : magnitude;
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A decimal number written with the locale's decimal separator: sign, digits, one
// separator, digits, an exponent; blanks around it are allowed.
bool ReadLocaleNumber(u16string_view text, char16_t decimalSeparator, double& value) {
  text = Trim(text);
  std::string ascii;
  ascii.reserve(text.size());
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') ascii.push_back('-');
    ++i;
  }
  bool digits = false;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= u'0' && unit <= u'9') {
      ascii.push_back(static_cast<char>(unit));
      digits = true;
    } else if (unit == decimalSeparator && !separator) {
      ascii.push_back('.');
      separator = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
    ascii.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
    bool exponentDigits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      ascii.push_back(static_cast<char>(text[i]));
      exponentDigits = true;
    }
    if (!exponentDigits) return false;
  }
  if (i != text.size()) return false;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large for a double is larger than any size; too small is 0.
    value = ascii.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::infinity();
    if (ascii.front() == '-') value = -value;
    return true;
  }
  return error == std::errc() && end == ascii.data() + ascii.size();
}

// Halves go to the even neighbour (the default rounding mode); sizes beyond 64 bits
// are held as the largest size, which no record exceeds.
std::uint64_t RoundToBytes(double value) {
  if (!(value < 18446744073709551616.0)) return std::numeric_limits<std::uint64_t>::max();
  const double rounded = std::nearbyint(value);
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

std::int32_t ClampToDay(std::int64_t day) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(day, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void MakeTextPattern(u16string_view pattern, TFilterItem& item, bool wrap) {
  item.wildcards = pattern.find_first_of(u"*?") != u16string_view::npos;
  item.backslash = pattern.find(u'/') != u16string_view::npos;
  std::u16string text(pattern);
  if (wrap && item.wildcards) {
    if (text.front() != u'*') text.insert(text.begin(), u'*');
    if (text.back() != u'*') text.push_back(u'*');
  }
  item.fileextension =
      text.size() > 2 && text.starts_with(u"*.") && text.find_first_of(u"*?", 2) == std::u16string::npos;
  item.FilterNoExtension = text == u"*.";
  item.SetText(text);
}

void ParseAlternative(u16string_view alternative, TFilters_OR& term, bool wrap, const TFilterLocale& locale) {
  while (!alternative.empty() && alternative.front() == u' ') alternative.remove_prefix(1);
  const bool quoted = !alternative.empty() && alternative.front() == kQuote;
  if (quoted) {
    alternative.remove_prefix(1);
    if (!alternative.empty() && alternative.back() == kQuote) alternative.remove_suffix(1);
    if (alternative.empty()) return;
  }
  if (alternative.empty()) return;
  TFilterItem& item = term.emplace_back();
  if (!quoted) {
    if (alternative.front() == u'!') {
      item.NOTFlag = true;
      alternative.remove_prefix(1);
      if (!alternative.empty() && alternative.front() == kQuote) {
        alternative.remove_prefix(1);
        if (!alternative.empty() && alternative.back() == kQuote) alternative.remove_suffix(1);
      }
    }
    if (ParseFilterCondition(alternative, item, locale)) return;
  }
  // An empty pattern (a lone "!") is never found in a name, so "!" alone matches all.
  if (alternative.empty()) {
    item.SetText(alternative);
    return;
  }
  MakeTextPattern(alternative, item, wrap);
}

void ParseTerm(u16string_view text, TFilters_OR& term, bool wrap, const TFilterLocale& locale) {
  std::size_t start = 1;
  for (;;) {
    const std::size_t bar = PosOutsideQuotes(u'|', text, start);
    const std::size_t end = bar == 0 ? text.size() + 1 : bar;
    ParseAlternative(Part(text, start - 1, end - start), term, wrap, locale);
    if (bar == 0) break;
    start = bar + 1;
  }
}

}  // namespace

TFilterLocale CurrentFilterLocale() {
  detail::RefreshLocalTimeZone();
  TFilterLocale locale;
  const std::lconv* conventions = std::localeconv();
  if (conventions != nullptr && conventions->decimal_point != nullptr && conventions->decimal_point[0] != '\0') {
    const std::u16string separator = platform::DecodeFileName(conventions->decimal_point);
    if (separator.size() == 1) locale.DecimalSeparator = separator[0];
  }
  locale.Today = detail::LocalToday();
  return locale;
}

std::int32_t ParseFilterDate(u16string_view text) {
  std::int64_t unused = 0;
  const auto isNumber = [&](std::size_t position) { return ReadWholeNumber(Part(text, position, 1), unused); };
  if (isNumber(4) || isNumber(7)) return 0;
  std::int64_t year = -1;
  std::int64_t month = -1;
  std::int64_t day = -1;
  if (!ReadWholeNumber(Part(text, 0, 4), year)) year = -1;
  if (!ReadWholeNumber(Part(text, 5, 2), month)) month = -1;
  if (!ReadWholeNumber(Part(text, 8, 2), day)) day = -1;
  if (!platform::IsCalendarDate(year, month, day)) return 0;
  return static_cast<std::int32_t>(
      platform::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + platform::kUnixEpochDay);
}

namespace {

// What a condition compares, taken from its start: the name's or the path's length, the
// allocated size, or (with "S" or nothing) the size.
std::int32_t TakeConditionSubject(u16string_view& rest) {
  if (StartsWithIgnoringAsciiCase(rest, "NAMELEN")) {
    rest.remove_prefix(7);
    return ftFilenameLen;
  }
  if (StartsWithIgnoringAsciiCase(rest, "PATHLEN")) {
    rest.remove_prefix(7);
    return ftPathLen;
  }
  if (StartsWithIgnoringAsciiCase(rest, "A")) {
    rest.remove_prefix(1);
    return ftAllocSize;
  }
  if (StartsWithIgnoringAsciiCase(rest, "S")) rest.remove_prefix(1);
  return ftFileSize;
}

// The comparison that follows; 0 when there is none, so the text is no condition.
std::int32_t TakeComparison(u16string_view& rest) {
  struct Comparison {
    std::u16string_view sign;
    std::int32_t op;
  };
  // Two-character signs before their one-character starts.
  static constexpr Comparison kComparisons[] = {
      {u"=", foEqual}, {u">=", foGreaterEqual}, {u"<=", foLessEqual}, {u">", foGreater}, {u"<", foLess}};
  for (const Comparison& comparison : kComparisons) {
    if (rest.starts_with(comparison.sign)) {
      rest.remove_prefix(comparison.sign.size());
      return comparison.op;
    }
  }
  return 0;
}

// "=folder(s)" and "=file(s)" keep only folders or only files.
void TakeKindWord(std::int32_t op, u16string_view& rest, TFilterItem& item) {
  if (op != foEqual) return;
  if (EqualsIgnoringAsciiCase(rest, "FOLDER") || EqualsIgnoringAsciiCase(rest, "FOLDERS")) {
    item.foldersonly = true;
    rest = {};
  } else if (EqualsIgnoringAsciiCase(rest, "FILE") || EqualsIgnoringAsciiCase(rest, "FILES")) {
    item.filesonly = true;
    rest = {};
  }
}

// The bytes one unit of the size's suffix stands for ("K", "MB", ...), taken off its end.
double TakeSizeUnit(u16string_view& rest) {
  if (!rest.empty() && AsciiUpper(rest.back()) == u'B') rest.remove_suffix(1);
  if (rest.empty()) return 1;
  double multiplier = 1;
  switch (AsciiUpper(rest.back())) {
    case u'K': multiplier = 1024.0; break;
    case u'M': multiplier = 1024.0 * 1024; break;
    case u'G': multiplier = 1024.0 * 1024 * 1024; break;
    case u'T': multiplier = 1024.0 * 1024 * 1024 * 1024; break;
    default: break;
  }
  if (multiplier != 1) rest.remove_suffix(1);
  return multiplier;
}

// A day: "today" or a date, then shifted by "+n" or "-n" days; false when it names none.
bool ReadConditionDay(u16string_view rest, const TFilterLocale& locale, std::int64_t& day) {
  if (StartsWithIgnoringAsciiCase(rest, "TODAY")) {
    day = locale.Today;
    rest.remove_prefix(5);
  } else {
    day = ParseFilterDate(Part(rest, 0, 10));
    rest = Part(rest, 10, u16string_view::npos);
  }
  if (day <= 0) return false;
  std::int64_t shift = 0;
  if (!rest.empty() && (rest.front() == u'-' || rest.front() == u'+')) {
    if (!ReadWholeNumber(rest.substr(1), shift)) shift = 0;
    day += rest.front() == u'-' ? -shift : shift;
  }
  return true;
}

}  // namespace

bool ParseFilterCondition(u16string_view text, TFilterItem& item, const TFilterLocale& locale) {
  item.sizeop = 0;
  item.sizeoptype = 0;
  item.sizebytes = 0;
  item.sodate = 0;
  u16string_view rest = text;
  const std::int32_t test = TakeConditionSubject(rest);
  const std::int32_t op = TakeComparison(rest);
  if (op == 0) return false;
  TakeKindWord(op, rest, item);
  const double multiplier = TakeSizeUnit(rest);
  double number = 0;
  if (ReadLocaleNumber(rest, locale.DecimalSeparator, number) && number >= 0) {
    item.sizeop = op;
    item.sizeoptype = test;
    item.sizebytes = RoundToBytes(number * multiplier);
    return true;
  }
  std::int64_t day = 0;
  if (!ReadConditionDay(rest, locale, day)) return false;
  item.sizeop = op;
  item.sizeoptype = ftModifiedDate;
  // The typed day is a local day, and records are compared by their local day.
  item.sodate = ClampToDay(day);
  return true;
}

bool ParseFilterCondition(u16string_view text, TFilterItem& item) {
  return ParseFilterCondition(text, item, CurrentFilterLocale());
}

void ParseFilters(u16string_view text, TFilters_AND& filters, bool wrap) {
  ParseFilters(text, filters, wrap, CurrentFilterLocale());
}

void ParseFilters(u16string_view text, TFilters_AND& filters, bool wrap, const TFilterLocale& locale) {
  detail::RefreshLocalTimeZone();
  filters.clear();
  std::u16string upper(text);
  UpcaseString(upper);
  const u16string_view all = upper;
  std::size_t start = 1;
  for (;;) {
    const std::size_t blank = PosOutsideQuotes(u' ', all, start);
    const std::size_t end = blank == 0 ? all.size() + 1 : blank;
    const u16string_view piece = Trim(Part(all, start - 1, end - start));
    if (!piece.empty()) ParseTerm(piece, filters.emplace_back(), wrap, locale);
    if (blank == 0) break;
    start = blank + 1;
  }
}

void FreeFilters(TFilters_AND& filters) {
  filters.clear();
  filters.shrink_to_fit();
}

}  // namespace veltrum::scan
