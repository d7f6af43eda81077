// The text forms of the CSV exports' fields: RFC 4180 quoting, the fixed date form with
// the regional separators, fixed-point numbers with the regional decimal separator.
//
// Fields the formats put between double quotes are always quoted; any other field is
// quoted only when it holds the separator, a double quote, CR or LF (a comma decimal
// separator in a percentage), so no locale and no file name can shift the columns.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::mainwindow::exports {

// The user's regional separators as the exports write them (UTF-8).
struct TCsvLocale {
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string DecimalSeparator = ".";
};

// Taken from the system locale's short date and time formats (the first character
// between the date's and the time's fields); "/", ":" and "." when they name none.
TCsvLocale CurrentCsvLocale();

// Appends the field: between double quotes (each quote doubled) when `quoted` or when
// the text needs it, else as it stands.
void AppendCsvField(std::string& out, std::string_view text, bool quoted);
bool CsvFieldNeedsQuotes(std::string_view text);

// A day-count date (days since 1899-12-30, UTC) converted to local time as
// "yyyy/mm/dd HH:nn:ss", each "/" the date separator and ":" the time separator.
std::string FormatCsvDate(double utcDate, const TCsvLocale& locale);
// The same for a day count already in local time.
std::string FormatLocalCsvDate(double localDate, const TCsvLocale& locale);
void AppendLocalCsvDate(std::string& out, double localDate, const TCsvLocale& locale);

// value with `decimals` decimals ("%1.2f"), the point replaced by the decimal separator.
std::string FormatCsvFixed(double value, int decimals, const TCsvLocale& locale);

}  // namespace veltrum::mainwindow::exports
