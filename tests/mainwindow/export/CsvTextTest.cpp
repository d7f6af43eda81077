// Field quoting, the fixed date form and the regional numbers of the CSV exports.
#include <gtest/gtest.h>

#include "mainwindow/export/core/CsvText.h"

namespace veltrum::mainwindow::exports {
namespace {

TEST(CsvText, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string text;
    bool quoted;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"plain", false, "plain"},
           {"plain", true, "\"plain\""},
           {"12,50", false, "\"12,50\""},
           {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
           {"line\nbreak", false, "\"line\nbreak\""},
           {"cr\rhere", false, "\"cr\rhere\""},
           {"", true, "\"\""},
           {"", false, ""},
       }) {
    std::string out;
    AppendCsvField(out, c.text, c.quoted);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST(CsvText, DatesHaveFixedDigitsAndRegionalSeparators) {
  const TCsvLocale slash;
  TCsvLocale dots;
  dots.DateSeparator = ".";
  dots.TimeSeparator = ".";
  struct Case {
    double day;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {45000.5, "2023/03/15 12:00:00"},
           {0.0, "1899/12/30 00:00:00"},
           {-1.25, "1899/12/29 06:00:00"},                       // the time counts away from zero
           {2.0 + 86399.9996 / 86400.0, "1900/01/01 23:59:59"},  // cut to the second, never 24:00
           {1e300, "0001/01/01 00:00:00"},                       // a damaged date still has four digits
           {2958466.0, "0001/01/01 00:00:00"},                   // 10000-01-01 has no four-digit year
           {2958465.75, "9999/12/31 18:00:00"},
           {-693593.5, "0001/01/01 12:00:00"},                   // the first day's time of day is kept
       }) {
    EXPECT_EQ(FormatLocalCsvDate(c.day, slash), c.expected) << c.day;
  }
  EXPECT_EQ(FormatLocalCsvDate(45000.5, dots), "2023.03.15 12.00.00");
  // The suite runs in UTC: the local form of a UTC date is the same.
  EXPECT_EQ(FormatCsvDate(45000.5, slash), "2023/03/15 12:00:00");
}

TEST(CsvText, FixedNumbersUseTheDecimalSeparator) {
  TCsvLocale comma;
  comma.DecimalSeparator = ",";
  EXPECT_EQ(FormatCsvFixed(100.0, 2, TCsvLocale{}), "100.00");
  EXPECT_EQ(FormatCsvFixed(1.0 / 3.0, 3, comma), "0,333");
  std::string field;
  AppendCsvField(field, FormatCsvFixed(12.5, 2, comma), false);
  EXPECT_EQ(field, "\"12,50\"") << "a comma decimal cannot shift the columns";
}

TEST(CsvText, TheCLocaleGivesTheDefaultSeparators) {
  const TCsvLocale locale = CurrentCsvLocale();
  EXPECT_EQ(locale.DateSeparator, "/");
  EXPECT_EQ(locale.TimeSeparator, ":");
  EXPECT_EQ(locale.DecimalSeparator, ".");
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
