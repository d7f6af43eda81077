#include "mainwindow/export/CsvText.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/DayCount.h"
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

// Days since 1899-12-30 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  std::int64_t z = days - platform::kUnixEpochDay + 719468;  // to days since 1970-01-01, then to 0000-03-01
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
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
  int year = 0, month = 0, day = 0;
  CivilFromDays(static_cast<std::int64_t>(whole), year, month, day);
  AppendDigits(out, year, 4);
  out += locale.DateSeparator;
  AppendDigits(out, month, 2);
  out += locale.DateSeparator;
  AppendDigits(out, day, 2);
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
