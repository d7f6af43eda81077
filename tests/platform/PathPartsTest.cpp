// The shared path and day-count helpers over the cases their private copies disagreed on:
// trailing slashes, the root, bare names, names that are not UTF-8, and a folder whose
// name is a prefix of its sibling's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/DirectoryReader.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/DayCount.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

TEST(PathParts, FolderOf) {
  const struct {
    std::string path, folder;
  } cases[] = {
      {"/home/ann/file.txt", "/home/ann"}, {"/home/ann/dir/", "/home/ann"}, {"/home//ann", "/home"},
      {"/file", "/"},                      {"/", "/"},                      {"//", "/"},
      {"name", "."},                       {"", "."},                       {"dir/name", "dir"},
      {"/caf\xe9/\xff.txt", "/caf\xe9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    // A record's name holds the invalid bytes as escaped units: the parts are the same.
    EXPECT_EQ(FolderOf(DecodeFileName(c.path)), DecodeFileName(c.folder)) << c.path;
  }
}

// The last part and the folder kept with its separator split a path between them, in
// bytes and in a record's UTF-16 alike.
TEST(PathParts, LastPartAndTheFolderBeforeIt) {
  const struct {
    std::string path, folderWithSlash, lastPart;
  } cases[] = {
      {"/a/b", "/a/", "b"}, {"/a/b/", "/a/b/", ""}, {"/x", "/", "x"},         {"/", "/", ""},
      {"name", "", "name"}, {"", "", ""},           {"a//b", "a//", "b"},     {"/caf\xe9/\xff.txt", "/caf\xe9/", "\xff.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderWithSlash(c.path), c.folderWithSlash);
    EXPECT_EQ(LastPartOf(c.path), c.lastPart);
    EXPECT_EQ(FolderWithSlash(DecodeFileName(c.path)), DecodeFileName(c.folderWithSlash));
    EXPECT_EQ(LastPartOf(DecodeFileName(c.path)), DecodeFileName(c.lastPart));
  }
}

TEST(PathParts, BelowAFolder) {
  const struct {
    std::string path, folder;
    bool orBelow, strictly;
  } cases[] = {
      {"/a/b", "/a", true, true},          {"/a", "/a", true, false},        {"/a/", "/a", true, false},
      {"/a", "/a/", true, false},          {"/a/b", "/a/", true, true},      {"/ab", "/a", false, false},
      {"/a", "/a/b", false, false},        {"/usr/bin/x", "/", true, true},  {"/", "/", true, false},
      {"relative", "", false, false},      {"", "", true, false},            {"sub/x", "sub", true, true},
      {"/caf\xe9/x", "/caf\xe9", true, true}, {"/caf\xe9x", "/caf\xe9", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " in " + c.folder);
    EXPECT_EQ(IsPathOrBelow(c.path, c.folder), c.orBelow);
    EXPECT_EQ(IsStrictlyBelow(c.path, c.folder), c.strictly);
    // A record's name holds the invalid bytes as escaped units: the answer is the same.
    EXPECT_EQ(IsPathOrBelow(DecodeFileName(c.path), DecodeFileName(c.folder)), c.orBelow);
  }
}

// One length rule for the views, the file-type export and the colours: UTF-16 units, so
// a Cyrillic extension counts its letters, not its UTF-8 bytes, and each byte of a name
// that is not UTF-8 counts one.
TEST(PathParts, ExtensionLengthInUnits) {
  const struct {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"", false},
      {".", true},
      {".abcdefghijklmn", true},                                            // 15
      {".abcdefghijklmno", false},                                          // 16
      {".\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\xD0\xB4\xD0\xB5\xD0\xB6\xD0\xB7\xD0\xB8\xD0\xB9", true},  // 10 letters, 21 bytes
      {".\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xF4\xF3\xF2", true},  // 14 escaped bytes
      {".\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xF4\xF3\xF2\xF1", false},
      {".\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       true},  // seven pairs: 15 units
      {".\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "a",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidExtLength(DecodeFileName(c.bytes)), c.valid) << c.bytes.size() << " bytes";
  }
}

TEST(DayCount, CivilDatesAndTheEpoch) {
  const struct {
    std::int64_t year;
    unsigned month, day;
    std::int64_t dayCount;
  } cases[] = {
      {1899, 12, 30, 0},     {1900, 1, 1, 2},       {1970, 1, 1, kUnixEpochDay}, {2000, 2, 29, 36585},
      {2000, 3, 1, 36586},   {1900, 3, 1, 61},      {1600, 2, 29, -109512},      {9999, 12, 31, 2958465},
      {1, 1, 1, -693593},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day) + kUnixEpochDay, c.dayCount);
    EXPECT_EQ(CivilFromDays(c.dayCount - kUnixEpochDay), (CivilDate{c.year, c.month, c.day}));
  }
  // Every day of four centuries around the first year and the last round-trips, each
  // the day after the one before.
  for (const std::int64_t first : {DaysFromCivil(-200, 1, 1), DaysFromCivil(9800, 1, 1)}) {
    CivilDate previous = CivilFromDays(first - 1);
    for (std::int64_t day = first; day < first + 146097; ++day) {
      const CivilDate date = CivilFromDays(day);
      ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), day);
      ASSERT_TRUE(date.day == previous.day + 1 || date.day == 1) << day;
      previous = date;
    }
  }
}

// Which parts name a day: the month's length, 29 February in leap years only (every
// fourth year, not centuries but every fourth century), years 1 to 9999.
TEST(DayCount, CalendarDates) {
  const struct {
    std::int64_t year, month, day;
    bool valid;
  } cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2023, 4, 30, true},  {2023, 4, 31, false}, {2023, 12, 31, true}, {2023, 13, 1, false},
      {2023, 0, 1, false},  {2023, 1, 0, false},  {1, 1, 1, true},      {0, 12, 31, false},
      {9999, 12, 31, true}, {10000, 1, 1, false}, {-1, 1, 1, false},    {2023, -1, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCalendarDate(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
  }
}

// One range for every reader of a day count: the time of day counts away from zero, so
// everything whose whole part is a day from 0001-01-01 to 9999-12-31 has a calendar form.
TEST(DayCount, CalendarFormRange) {
  const struct {
    double dayCount;
    bool inRange;
  } cases[] = {
      {-693593.0, true},       // 0001-01-01 00:00
      {-693593.5, true},       // 0001-01-01 12:00
      {-693593.99999, true},   // 0001-01-01 just before midnight
      {-693594.0, false},      // 0000-12-31
      {-693594.5, false},
      {2958465.0, true},       // 9999-12-31 00:00
      {2958465.99999, true},   // 9999-12-31 just before midnight
      {2958466.0, false},      // 10000-01-01
      {0.0, true},
      {-1.25, true},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasCalendarForm(c.dayCount), c.inRange) << c.dayCount;
}

// Moments on a straight line of milliseconds and back: before 1899-12-30 the time of
// day counts away from zero, so 1899-12-29 19:00 (-1.79...) lies 5 hours before day 0.
TEST(DayCount, MillisecondsOnAStraightLine) {
  constexpr std::int64_t kHour = kMillisecondsPerDay / 24;
  const struct {
    double dayCount;
    std::int64_t milliseconds;
  } cases[] = {
      {0.0, 0},
      {1.5, 36 * kHour},
      {-1.0, -24 * kHour},
      {-1.25, -18 * kHour},              // 1899-12-29 06:00
      {-1 - 19.0 / 24, -5 * kHour},      // 1899-12-29 19:00
      {-2 - 1.0 / 24, -47 * kHour},      // 1899-12-28 01:00
      {45000.5, 45000 * kMillisecondsPerDay + 12 * kHour},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MillisecondsOfDayCount(c.dayCount), c.milliseconds) << c.dayCount;
    EXPECT_DOUBLE_EQ(DayCountOfMilliseconds(c.milliseconds), c.dayCount) << c.milliseconds;
  }
  // -0.25 has no other form: it is 06:00 on day 0, as 0.25 is.
  EXPECT_EQ(MillisecondsOfDayCount(-0.25), 6 * kHour);
  EXPECT_EQ(DayCountOfMilliseconds(-1), -1 - (kMillisecondsPerDay - 1) / static_cast<double>(kMillisecondsPerDay));
}

// A file's time from the system lands on its own day before 1899-12-30 too.
TEST(DayCount, UnixTimesBeforeDayZeroKeepTheirDay) {
  constexpr std::int64_t kDay = 86'400;
  const std::int64_t dayZero = -kUnixEpochDay * kDay;
  EXPECT_DOUBLE_EQ(UnixTimeToDayCount(0, 0), static_cast<double>(kUnixEpochDay));
  EXPECT_DOUBLE_EQ(UnixTimeToDayCount(dayZero, 0), 0.0);
  EXPECT_DOUBLE_EQ(UnixTimeToDayCount(dayZero - kDay / 4, 0), -1.75);  // 1899-12-29 18:00
  const double noonOf1800 = UnixTimeToDayCount((DaysFromCivil(1800, 1, 1)) * kDay + kDay / 2, 0);
  EXPECT_EQ(CivilFromDays(static_cast<std::int64_t>(std::trunc(noonOf1800)) - kUnixEpochDay), (CivilDate{1800, 1, 1}));
  EXPECT_EQ(MillisecondsOfDayCount(noonOf1800) - MillisecondsOfDayCount(std::trunc(noonOf1800)),
            kMillisecondsPerDay / 2);
}

// Switch names, filter words and the ".csv" test compare ASCII letters only: other
// letters never fold, and a unit that is not a letter compares as itself.
TEST(AsciiText, CaseOfAsciiLettersOnly) {
  const struct {
    std::u16string_view text;
    std::string_view word;
    bool equal;
  } cases[] = {
      {u"folders", "FOLDERS", true}, {u"FoLdEr", "folder", true},  {u"folder", "folders", false},
      {u"\u00e9", "\xc3\xa9", false},   {u"-setLanguage", "-SETLANGUAGE", true}, {u"", "", true},
      {u"[", "{", false},            {u"@", "`", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.word), c.equal);
    const std::string narrow(c.text.begin(), c.text.end());
    if (c.text.empty() || c.text[0] < 0x80) {
      EXPECT_EQ(EqualsIgnoringAsciiCase(narrow, c.word), c.equal);
    }
  }
  EXPECT_TRUE(EndsWithIgnoringAsciiCase(u"/data/Export.CSV", ".csv"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase(std::string_view("a.Csv"), ".csv"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase(u"csv", ".csv"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase(std::string_view("/data/export.csvx"), ".csv"));
  EXPECT_EQ(UpperAscii("ab\xc3\xa9z.1"), "AB\xc3\xa9Z.1");
  EXPECT_EQ(UpperAscii(u"ab\u00e9z.1\u00ff\xDCE1"), u"AB\u00e9Z.1\u00ff\xDCE1");  // no Latin-1 or escaped byte folds
  EXPECT_EQ(LowerAscii(u"AB\u00c9Z.1[@`{\xDCC1"), u"ab\u00c9z.1[@`{\xDCC1");
  EXPECT_EQ(LowerAscii("AZ@[\xc3\x89"), "az@[\xc3\x89");
  EXPECT_TRUE(StartsWithIgnoringAsciiCase(u"{\\RTF1\\ansi", "{\\rtf"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase(std::string_view("Url=x"), "URL="));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase(u"{\\rt", "{\\rtf"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase(u"\u0131d", "ID"));  // a dotless i is no I
}

// The letters are A to Z and a to z: the neighbours of each range are not.
TEST(AsciiText, LettersAreTheTwoRanges) {
  for (int c = 0; c < 0x100; ++c) {
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(IsAsciiUpper(static_cast<char16_t>(c)), upper) << c;
    EXPECT_EQ(IsAsciiLower(static_cast<char16_t>(c)), lower) << c;
    EXPECT_EQ(IsAsciiLetter(static_cast<unsigned char>(c)), upper || lower) << c;
    EXPECT_EQ(AsciiUpper(static_cast<char16_t>(c)), lower ? c - 0x20 : c) << c;
    EXPECT_EQ(AsciiLower(static_cast<char16_t>(c)), upper ? c + 0x20 : c) << c;
  }
  EXPECT_FALSE(IsAsciiLetter(static_cast<char>(-0x3F)));  // a byte of a UTF-8 sequence, as a signed char
}

}  // namespace
}  // namespace veltrum::platform
