// Attribute letters and local dates (the suite runs in CET/CEST).
#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "mainwindow/formatting/RecordText.h"

namespace veltrum::mainwindow::formatting {
namespace {

TEST(AttribToStr, LettersInOrder) {
  for (const auto& [attributes, letters] :
       {std::pair{0x821u, "RAC"}, {0x827u, "RHSAC"}, {0x10u, ""}, {0x40u, "D"}, {0xFFFFFFFFu, "RHSADC"}, {0u, ""}}) {
    EXPECT_EQ(AttribToStr(attributes), QString::fromLatin1(letters)) << attributes;
  }
}

constexpr double kHour = 1.0 / 24;
// 2023-03-15 12:00 UTC (winter time) and 2023-07-15 12:00 UTC (summer time).
constexpr double kWinterNoon = 45000.5;
constexpr double kSummerNoon = 45122.5;

TEST(UTCToLocalDateTime, FollowsTheZoneRuleOfTheDate) {
  EXPECT_NEAR(UTCToLocalDateTime(kWinterNoon), kWinterNoon + kHour, 1e-8);
  EXPECT_NEAR(UTCToLocalDateTime(kSummerNoon), kSummerNoon + 2 * kHour, 1e-8);
  // Before day zero the fraction is still the time of day: 1899-12-29 06:00 -> 07:00.
  EXPECT_NEAR(UTCToLocalDateTime(-1.25), -1.0 - 7 * kHour, 1e-8);
  // Nothing with no calendar form raises; it reads as 0.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                           -1e9, 2958466.5}) {
    EXPECT_EQ(UTCToLocalDateTime(bad), 0.0) << bad;
  }
}

TEST(FormatRecordDate, ShortDateAndLongTimeInTheLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(FormatRecordDate(kSummerNoon, german), "15.07.23 14:00:00");
  const QString english = FormatRecordDate(kWinterNoon, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(english.startsWith("3/15/23 1:00:00")) << english.toStdString();
  EXPECT_TRUE(english.endsWith("PM")) << english.toStdString();  // no zone name after it
  // An empty date (whole part 0 after the conversion) leaves the cell empty.
  EXPECT_EQ(FormatRecordDate(0.0, german), "");
  EXPECT_EQ(FormatRecordDate(std::numeric_limits<double>::quiet_NaN(), german), "");
}

// A record without a date shows none west of UTC either, where day 0 is 1899-12-29
// 19:00 in local time, and a date before day 0 still shows.
TEST(FormatRecordDate, NoDateWestOfUtc) {
  const char* previous = std::getenv("TZ");
  const std::string kept = previous != nullptr ? previous : "";
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(FormatRecordDate(0.0, german), "");
  EXPECT_EQ(FormatRecordDate(-1.25, german), "29.12.99 01:00:00");
  previous != nullptr ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

// Dates speak the interface's language; the user's own format stays where it already
// does, and for English, whose choice translates nothing.
TEST(DateLocale, TheInterfaceLanguageOrTheUsersOwn) {
  struct Case {
    const char* language;
    const char* user;
    const char* shown;
  };
  for (const Case& c : {Case{"de", "en_US", "de_DE"}, Case{"de", "C", "de_DE"}, Case{"de_CH", "en_GB", "de_CH"},
                        Case{"de", "de_AT", "de_AT"}, Case{"en", "de_DE", "de_DE"}, Case{"en_GB", "C", "C"},
                        Case{"", "fr_FR", "fr_FR"}, Case{"xx", "fr_FR", "fr_FR"}}) {
    EXPECT_EQ(DateLocale(QString::fromLatin1(c.language), QLocale(QString::fromLatin1(c.user))).name(),
              QString::fromLatin1(c.shown))
        << c.language << " under " << c.user;
  }
  EXPECT_EQ(FormatRecordDate(kSummerNoon, DateLocale(QStringLiteral("de"), QLocale::c())), "15.07.23 14:00:00");
}

}  // namespace
}  // namespace veltrum::mainwindow::formatting
