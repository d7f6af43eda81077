#include "mainwindow/export/core/CsvText.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/pure/DayCount.h"
#include "scan/Filters.h"

namespace veltrum::mainwindow::exports {
namespace {

// The first character of a format that is no field letter and no quote: what the
// locale puts between its fields.
std::string SeparatorOf(const QString& format, const char* letters, const char* fallback) {
  const QString fieldLetters = QString::fromLatin1(letters);
  bool seenField = false;
  for (const QChar c : format) {
    if (fieldLetters.contains(c)) {
      seenField = true;
    } else if (seenField && c != u'\'' && !c.isSpace()) {
      return QString(c).toStdString();
    }
  }
  return fallback;
}

}  // namespace

TCsvLocale CurrentCsvLocale() {
  const QLocale locale = QLocale::system();
  TCsvLocale result;
  result.DateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), "dMy", "/");
  result.TimeSeparator = SeparatorOf(locale.timeFormat(QLocale::LongFormat), "hHms", ":");
  // Default ".", kept when the locale names none.
  if (const QString decimal = locale.decimalPoint(); !decimal.isEmpty()) {
    result.DecimalSeparator = decimal.toStdString();
  }
  return result;
}

namespace {

// One pass over the text: find_first_of with a set would search the set once per
// character, and every path of an export passes here.
bool HoldsCsvSpecial(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

bool CsvFieldNeedsQuotes(std::string_view text) { return HoldsCsvSpecial(text); }

void AppendCsvField(std::string& out, std::string_view text, bool quoted) {
  if (!HoldsCsvSpecial(text)) {
    if (quoted) out.push_back('"');
    out.append(text);
    if (quoted) out.push_back('"');
    return;
  }
  out.push_back('"');
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
    text.remove_prefix(quote + 1);
  }
  out.append(text);
  out.push_back('"');
}

namespace {

void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

void AppendLocalCsvDate(std::string& out, double localDate, const TCsvLocale& locale) {
  // Outside the years 1..9999 a date has no four-digit form; such a date is a damaged
  // record's, and the first valid day stands in for it.
  if (!platform::HasCalendarForm(localDate)) localDate = static_cast<double>(platform::kFirstCalendarDay);
  // The time of day counts away from zero on either side of 1899-12-30; it is cut to
  // the second after rounding to the millisecond, as the day-count form is decoded.
  const double whole = std::trunc(localDate);
  const auto milliseconds = static_cast<std::int64_t>(std::llround(std::fabs(localDate - whole) * 86400000.0));
  const auto seconds = static_cast<int>(std::min<std::int64_t>(milliseconds / 1000, 86399));
  const platform::CivilDate date = platform::CivilFromDays(static_cast<std::int64_t>(whole) - platform::kUnixEpochDay);
  AppendDigits(out, static_cast<int>(date.year), 4);
  out += locale.DateSeparator;
  AppendDigits(out, static_cast<int>(date.month), 2);
  out += locale.DateSeparator;
  AppendDigits(out, static_cast<int>(date.day), 2);
  out.push_back(' ');
  AppendDigits(out, seconds / 3600, 2);
  out += locale.TimeSeparator;
  AppendDigits(out, seconds / 60 % 60, 2);
  out += locale.TimeSeparator;
  AppendDigits(out, seconds % 60, 2);
}

std::string FormatLocalCsvDate(double localDate, const TCsvLocale& locale) {
  std::string text;
  AppendLocalCsvDate(text, localDate, locale);
  return text;
}

std::string FormatCsvDate(double utcDate, const TCsvLocale& locale) {
  return FormatLocalCsvDate(scan::UTCToLocal(utcDate), locale);
}

std::string FormatCsvFixed(double value, int decimals, const TCsvLocale& locale) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result(text);
  if (const std::size_t point = result.find('.'); point != std::string::npos) {
    result.replace(point, 1, locale.DecimalSeparator);
  }
  return result;
}

}  // namespace veltrum::mainwindow::exports
