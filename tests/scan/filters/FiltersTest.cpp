#include "scan/Filters.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RecordTree.h"
#include "platform/LocalTime.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/LocalDays.h"
#include "tests/scan/support/ScopedTimeZone.h"

namespace veltrum::scan {
namespace {

using testing::RecordTree;
using testing::ScopedTimeZone;

constexpr TFilterLocale kPoint{u'.', 45000};
constexpr TFilterLocale kComma{u',', 45000};
constexpr std::int32_t k20210503 = 44319;  // 2021-05-03 as a day count

std::u16string U(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TFilters_AND Parse(std::u16string_view text, bool wrap = false, const TFilterLocale& locale = kPoint) {
  TFilters_AND filters;
  ParseFilters(text, filters, wrap, locale);
  return filters;
}

// A text item in a compact form: "[!]text" with flags, or "[!]cmp type op value".
std::string Describe(const TFilterItem& item) {
  std::string out = item.NOTFlag ? "!" : "";
  if (item.sizeop != 0) {
    out += "cmp " + std::to_string(item.sizeoptype) + " " + std::to_string(item.sizeop) + " " +
           (item.sizeoptype == ftModifiedDate ? std::to_string(item.sodate) : std::to_string(item.sizebytes));
    return out;
  }
  for (char16_t unit : item.Text()) out += unit < 0x80 ? static_cast<char>(unit) : '#';
  if (item.wildcards) out += " w";
  if (item.fileextension) out += " e";
  if (item.FilterNoExtension) out += " n";
  if (item.backslash) out += " s";
  if (item.foldersonly) out += " folders";
  if (item.filesonly) out += " files";
  return out;
}

std::vector<std::vector<std::string>> Shape(const TFilters_AND& filters) {
  std::vector<std::vector<std::string>> shape;
  for (const TFilters_OR& term : filters) {
    auto& out = shape.emplace_back();
    for (const TFilterItem& item : term) out.push_back(Describe(item));
  }
  return shape;
}

TEST(FilterGrammar, TermsAlternativesAndItems) {
  using Shape_ = std::vector<std::vector<std::string>>;
  struct Case {
    const char* text;
    bool wrap;
    Shape_ expected;
  };
  const Case cases[] = {
      {"*.MP3|*.WAV !TEMP", false, {{"*.MP3 w e", "*.WAV w e"}, {"!TEMP"}}},
      {"*.mp3|*.wav !temp", true, {{"*.MP3* w", "*.WAV* w"}, {"!TEMP"}}},
      {"\"MY FILE\"", false, {{"MY FILE"}}},
      {"\"A|B\"|C", false, {{"A|B", "C"}}},
      {"\"*.TXT\"", true, {{"*.TXT* w"}}},  // quoted, still a wildcard pattern
      {"\"S>1\"", false, {{"S>1"}}},       // quoted: never a comparison
      {"!\"A B\"", false, {{"!A B"}}},
      {"!\"S>1\"", false, {{"!cmp 1 2 1"}}},  // "!" then quotes: still tried as a comparison
      {"!S>1M", false, {{"!cmp 1 2 1048576"}}},
      {"A>=2GB", false, {{"cmp 2 3 2147483648"}}},
      {"S>0.5K", false, {{"cmp 1 2 512"}}},
      {"<10", false, {{"cmp 1 4 10"}}},
      {"s<=1kb", false, {{"cmp 1 5 1024"}}},
      {"=1T", false, {{"cmp 1 1 1099511627776"}}},
      {"S>1.5", false, {{"cmp 1 2 2"}}},  // halves to the even neighbour
      {"S>2.5", false, {{"cmp 1 2 2"}}},
      {"S>1E3", false, {{"cmp 1 2 1000"}}},
      {"S>1E30T", false, {{"cmp 1 2 18446744073709551615"}}},
      {"S>ABC", false, {{"S>ABC"}}},
      {"S=", false, {{"S="}}},
      {"S>-1", false, {{"S>-1"}}},
      {"NAMELEN>100", false, {{"cmp 4 2 100"}}},
      {"PATHLEN>=260", false, {{"cmp 5 3 260"}}},
      {"=FOLDERS", false, {{"=FOLDERS folders"}}},
      {"=folder", false, {{"=FOLDER folders"}}},
      {"!=FILES", false, {{"!=FILES files"}}},
      {"=FILE|S>1", false, {{"=FILE files", "cmp 1 2 1"}}},
      {"ABC?", true, {{"*ABC?* w"}}},
      {"ABC?", false, {{"ABC? w"}}},
      {"*.", true, {{"*.* w"}}},
      {"*.", false, {{"*. w n"}}},
      {"*.T?T", false, {{"*.T?T w"}}},
      {"/HOME/", false, {{"/HOME/ s"}}},
      {"\"\"", false, {{}}},  // a term of empty alternatives
      {"\"\"|\"\"", false, {{}}},
      {"ABC|", false, {{"ABC"}}},
      {"|ABC||", false, {{"ABC"}}},
      {"!", false, {{"!"}}},
      {"", false, {}},
      {"   \t ", false, {}},
      {"  A   B  ", false, {{"A"}, {"B"}}},
      {"\"A B\" C", false, {{"A B"}, {"C"}}},
      {"\"A B", false, {{"A B"}}},  // an unclosed quote runs to the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shape(Parse(U(c.text), c.wrap)), c.expected) << c.text;
  }
}

TEST(FilterGrammar, NumbersFollowTheDecimalSeparator) {
  struct Case {
    const char* text;
    const char* withPoint;
    const char* withComma;
  };
  const Case cases[] = {
      {"S>0.5K", "cmp 1 2 512", "S>0.5K"},
      {"S>0,5K", "S>0,5K", "cmp 1 2 512"},
      {"A<1.25M", "cmp 2 4 1310720", "A<1.25M"},
      {"A<1,25M", "A<1,25M", "cmp 2 4 1310720"},
      {"S>7", "cmp 1 2 7", "cmp 1 2 7"},
      {"S>1.", "cmp 1 2 1", "S>1."},
      {"S>.5K", "cmp 1 2 512", "S>.5K"},
      {"S>1.2.3", "S>1.2.3", "S>1.2.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Parse(U(c.text), false, kPoint).at(0).at(0)), c.withPoint) << c.text;
    EXPECT_EQ(Describe(Parse(U(c.text), false, kComma).at(0).at(0)), c.withComma) << c.text;
  }
}

TEST(FilterGrammar, CurrentLocaleReadsTheProcessDecimalSeparatorAndToday) {
  // Tests run in the C locale unless a program sets another one.
  EXPECT_EQ(CurrentFilterLocale().DecimalSeparator, u'.');
  EXPECT_EQ(CurrentFilterLocale().Today, LocalDayOf(static_cast<double>(time(nullptr)) / 86400.0 + 25569.0));
}

TEST(FilterGrammar, Dates) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"=2021-05-03", "cmp 3 1 44319"},
      {"=2021/05/03", "cmp 3 1 44319"},
      {">=2021-05-03+1", "cmp 3 3 44320"},
      {"<2021-05-03-3", "cmp 3 4 44316"},
      {"=2021-05-03X", "cmp 3 1 44319"},  // anything else after the date is ignored
      {"=2021-05-03-X", "cmp 3 1 44319"},  // a malformed number counts 0
      {">TODAY-7", "cmp 3 2 44993"},
      {"<TODAY+2", "cmp 3 4 45002"},
      {"=today", "cmp 3 1 45000"},
      {"=TODAY-", "cmp 3 1 45000"},
      {"=2021-5-3", "=2021-5-3"},  // its eighth character is a digit: a pattern
      {"=2021-02-29", "=2021-02-29"},
      {"=2020-02-29", "cmp 3 1 43890"},
      {"=1899-12-30", "=1899-12-30"},  // day 0 is no date
      {"=1899-12-31", "cmp 3 1 1"},
      {"=2021-13-01", "=2021-13-01"},
      {">TODAY-9999999999", "cmp 3 2 45000"},  // beyond 32 bits: malformed, 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Parse(U(c.text)).at(0).at(0)), c.expected) << c.text;
  }
  // Without a today, TODAY is no date.
  EXPECT_EQ(Describe(Parse(u"=TODAY", false, TFilterLocale{u'.', 0}).at(0).at(0)), "=TODAY");
}

TEST(FilterGrammar, ParseFilterDate) {
  struct Case {
    const char* text;
    std::int32_t day;
  };
  const Case cases[] = {
      {"2021-05-03", k20210503}, {"2021.05.03", k20210503}, {"2021-05-3", k20210503},
      {"2021-5-3", 0},           {"20210503", 0},           {"", 0},
      {"2021-05", 0},            {"0000-01-01", 0},         {"9999-12-31", 2958465},
      {"0001-01-01", -693593},   {"2021-00-10", 0},         {"2021-04-31", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFilterDate(U(c.text)), c.day) << c.text;
}

TEST(FilterGrammar, ParsingEmptiesTheFilterFirst) {
  TFilters_AND filters = Parse(u"A B C");
  ParseFilters(u"D", filters, false, kPoint);
  EXPECT_EQ(filters.size(), 1u);
  FreeFilters(filters);
  EXPECT_TRUE(filters.empty());
}

class FilterMatching : public ::testing::Test {
 protected:
  FilterMatching() {
    root_ = tree_.Add(nullptr, u"/", true);
    home_ = tree_.Add(root_, u"home", true, 4096, 4096);
    music_ = tree_.Add(tree_.Add(home_, u"u", true), u"Music", true, 4096, 4096);
    song_ = tree_.Add(music_, u"song.mp3", false, 5 * 1048576, 5 * 1048576);
    wav_ = tree_.Add(music_, u"Track.WAV", false, 1048576, 1052672);
    temp_ = tree_.Add(music_, u"temp.mp3", false, 100, 4096);
    readme_ = tree_.Add(home_, u"readme", false, 512, 0);
    accented_ = tree_.Add(home_, u"caf\u00e9.txt", false, 10, 4096);
  }
  bool Matches(std::u16string_view text, const TMFT_RECORD* record, bool pathMode = false, bool wrap = false,
               TFolderSizes folderSizes = TFolderSizes::NeverMatch) {
    return MatchFilters(record, Parse(text, wrap), pathMode, folderSizes);
  }

  RecordTree tree_;
  PMFT_RECORD root_, home_, music_, song_, wav_, temp_, readme_, accented_;
};

TEST_F(FilterMatching, NameMode) {
  struct Case {
    const char* text;
    bool wrap;
    std::vector<PMFT_RECORD> matching;
  };
  const std::vector<Case> cases = {
      {"*.MP3|*.WAV !TEMP", false, {song_, wav_}},
      {"*.mp3|*.wav", true, {song_, wav_, temp_}},
      {"MP3", false, {song_, temp_}},
      {"SONG !\"TEMP\"", false, {song_}},
      {"!S>1M", false, {root_, home_, music_, music_->ParentMFTRec, wav_, temp_, readme_, accented_}},  // folders: size tests false, negated
      {"S>1M", false, {song_}},
      {"S>=1M", false, {song_, wav_}},
      {"A>1M", false, {song_, wav_}},
      {"A=0", false, {readme_}},
      {"=FOLDERS", false, {root_, home_, music_, music_->ParentMFTRec}},
      {"!=FILES", false, {root_, home_, music_, music_->ParentMFTRec}},
      {"=FILES", false, {song_, wav_, temp_, readme_, accented_}},
      {"=FILE *.MP3", false, {song_, temp_}},
      {"*.", false, {root_, home_, music_, music_->ParentMFTRec, readme_}},
      {"*.", true, {song_, wav_, temp_, accented_}},
      {"NAMELEN=8", false, {song_, temp_, accented_}},
      {"NAMELEN<2", false, {root_, music_->ParentMFTRec}},
      {"?????.*", false, {wav_}},
      {"S*.MP3", false, {song_}},
      {"*A*", false, {wav_, readme_, accented_}},
      {"\"\"", false, {}},
      {"", false, {root_, home_, music_, music_->ParentMFTRec, song_, wav_, temp_, readme_, accented_}},
      {"!", false, {root_, home_, music_, music_->ParentMFTRec, song_, wav_, temp_, readme_, accented_}},
      {"/MUSIC", false, {}},  // names never hold the separator
  };
  for (const Case& c : cases) {
    const TFilters_AND filters = Parse(U(c.text), c.wrap);
    for (PMFT_RECORD record : tree_.Records()) {
      const bool expected = std::find(c.matching.begin(), c.matching.end(), record) != c.matching.end();
      EXPECT_EQ(MatchFilters(record, filters, false, TFolderSizes::NeverMatch), expected)
          << c.text << " on " << std::string(RecordName(*record).begin(), RecordName(*record).end());
    }
  }
}

TEST_F(FilterMatching, NonAsciiPatternsFoldLikeNames) {
  // The typed text and the names go through the same table, so a pattern typed as it
  // appears in a name is found, whatever the table maps.
  std::u16string typed = u"caf\u00e9";
  UpperCaseInPlace(typed);
  EXPECT_TRUE(MatchFilters(accented_, Parse(typed), false, TFolderSizes::NeverMatch));
  EXPECT_TRUE(Matches(u"CAF\u00e9", accented_));
  EXPECT_FALSE(Matches(u"CAF\u00c9", accented_));  // the default table maps ASCII only

  std::vector<std::uint8_t> bytes(kUpcaseTableBytes);
  for (std::size_t unit = 0; unit < kUpcaseTableUnits; ++unit) {
    char16_t upper = UpcaseTable[unit];
    if (unit == 0xE9) upper = 0xC9;
    bytes[2 * unit] = static_cast<std::uint8_t>(upper & 0xFF);
    bytes[2 * unit + 1] = static_cast<std::uint8_t>(upper >> 8);
  }
  ASSERT_TRUE(SetUpcaseTableFromBytes(bytes));
  EXPECT_TRUE(Matches(u"caf\u00e9", accented_));
  EXPECT_TRUE(Matches(u"CAF\u00c9", accented_));
  EXPECT_TRUE(Matches(u"*\u00c9.TXT", accented_));
  InitDefaultUpcaseTable();
}

TEST_F(FilterMatching, PathMode) {
  struct Case {
    const char* text;
    bool pathMode;
    bool songMatches;
    bool musicMatches;
  };
  const Case cases[] = {
      {"MUSIC", true, true, true},          // an ancestor's name
      {"MUSIC", false, false, true},
      {"HOME SONG", true, true, false},
      {"/U/MUSIC/", true, true, false},     // the folder's own path has no trailing separator
      {"/U/MUSIC", true, true, true},
      {"*/U/*", true, true, true},          // wildcards against the whole path
      {"/HOME/U/MUSIC/*.MP3", true, true, false},
      {"*.MP3", true, true, false},
      {"*.", true, false, true},            // still the record's own name
      {"*/MUSIC/* SONG", true, true, false},  // path built once, then reused
      {"PATHLEN=22", true, true, false},    // "/home/u/Music/song.mp3"
      {"PATHLEN=22", false, true, false},
      {"PATHLEN<14 MUSIC", true, false, true},
      {"!U", true, false, false},
      {"NOWHERE|/HOME", true, true, true},
  };
  for (const Case& c : cases) {
    const TFilters_AND filters = Parse(U(c.text));
    EXPECT_EQ(MatchFilters(song_, filters, c.pathMode, TFolderSizes::NeverMatch), c.songMatches) << c.text;
    EXPECT_EQ(MatchFilters(music_, filters, c.pathMode, TFolderSizes::NeverMatch), c.musicMatches) << c.text;
    if (c.pathMode) {
      EXPECT_EQ(MatchFiltersPath(song_, filters, TFolderSizes::NeverMatch), c.songMatches) << c.text;
    }
  }
}

TEST(FilterMatchingChains, LoopingAndDeepParentChains) {
  RecordTree tree;
  PMFT_RECORD a = tree.Add(nullptr, u"a", true);
  PMFT_RECORD b = tree.Add(a, u"b", true);
  PMFT_RECORD c = tree.Add(b, u"c", false);
  a->ParentMFTRec = c;  // a damaged, looping chain
  EXPECT_TRUE(MatchFilters(c, Parse(u"B"), true, TFolderSizes::NeverMatch));
  EXPECT_FALSE(MatchFilters(c, Parse(u"NONE"), true, TFolderSizes::NeverMatch));
  EXPECT_FALSE(MatchFilters(c, Parse(u"*/NONE"), true, TFolderSizes::NeverMatch));

  PMFT_RECORD top = tree.Add(nullptr, u"top", true);
  PMFT_RECORD deep = top;
  for (int i = 0; i < 10000; ++i) deep = tree.Add(deep, u"d", true);
  EXPECT_TRUE(MatchFilters(deep, Parse(u"TOP"), true, TFolderSizes::NeverMatch));
  EXPECT_TRUE(MatchFilters(deep, Parse(u"PATHLEN=20003"), false, TFolderSizes::NeverMatch));
  EXPECT_FALSE(MatchFilters(nullptr, Parse(u"TOP"), true, TFolderSizes::NeverMatch));
  EXPECT_TRUE(MatchFilters(nullptr, Parse(u""), true, TFolderSizes::NeverMatch));
}

TEST_F(FilterMatching, FoldersCheckBoxDecidesSizeTestsOfFolders) {
  constexpr TFolderSizes kNever = TFolderSizes::NeverMatch;
  EXPECT_FALSE(Matches(u"S>0", home_, false, false, kNever));
  EXPECT_TRUE(Matches(u"!S>0", home_, false, false, kNever));
  EXPECT_FALSE(Matches(u"A<1", home_, false, false, kNever));
  EXPECT_TRUE(Matches(u"NAMELEN=4", home_, false, false, kNever));  // other comparisons are unaffected
  EXPECT_TRUE(Matches(u"S>0", song_, false, false, kNever));        // and files are compared
  EXPECT_TRUE(Matches(u"S>0", home_, false, false, TFolderSizes::Compared));
  EXPECT_FALSE(Matches(u"!S>0", home_, false, false, TFolderSizes::Compared));

  // The command-line export matches on its own thread with the setting it was handed;
  // one parsed filter serves either setting.
  const TFilters_AND filters = Parse(u"S=4K");
  for (const TFolderSizes folderSizes : {kNever, TFolderSizes::Compared, kNever}) {
    bool matched = folderSizes == kNever;
    std::thread worker([&] { matched = MatchFilters(home_, filters, true, folderSizes); });
    worker.join();
    EXPECT_EQ(matched, folderSizes == TFolderSizes::Compared);
  }
}

double UtcDate(std::int32_t day, int hour, int minute = 0) {
  return day + (hour * 60 + minute) / 1440.0;
}

TEST_F(FilterMatching, DatesCompareLocalDaysInEveryTimeZone) {
  struct Case {
    const char* zone;
    double modifiedUtc;
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      // 02:00 UTC on May 3 is the evening of May 2 in New York and 11:00 on May 3 in Tokyo.
      {"America/New_York", UtcDate(k20210503, 2), "=2021-05-03", false},
      {"America/New_York", UtcDate(k20210503, 2), "=2021-05-02", true},
      {"Asia/Tokyo", UtcDate(k20210503, 2), "=2021-05-03", true},
      // 15:00 UTC is 11:00 in New York, already May 4 in Tokyo.
      {"America/New_York", UtcDate(k20210503, 15), "=2021-05-03", true},
      {"Asia/Tokyo", UtcDate(k20210503, 15), "=2021-05-03", false},
      {"Asia/Tokyo", UtcDate(k20210503, 15), ">2021-05-03", true},
      {"Asia/Tokyo", UtcDate(k20210503, 14, 59), "<=2021-05-03", true},
      {"America/New_York", UtcDate(k20210503, 3, 59), "<2021-05-03", true},
      {"America/New_York", UtcDate(k20210503, 4), ">=2021-05-03", true},
      // Around the autumn change in New York (06:00 UTC on 2021-11-07).
      {"America/New_York", UtcDate(44507, 3, 59), "=2021-11-06", true},  // 23:59 EDT
      {"America/New_York", UtcDate(44507, 4, 30), "=2021-11-07", true},  // 00:30 EDT
      {"America/New_York", UtcDate(44508, 4, 30), "=2021-11-07", true},  // 23:30 EST
      {"America/New_York", UtcDate(44508, 5, 0), "=2021-11-08", true},   // 00:00 EST
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(Matches(U(c.text), tree_.Add(nullptr, u"f", false, 0, 0, c.modifiedUtc)), c.expected)
        << c.zone << " " << c.text << " " << c.modifiedUtc;
  }
}

TEST_F(FilterMatching, TodayMinusDaysInEveryTimeZone) {
  for (const char* zoneName : {"America/New_York", "Asia/Tokyo"}) {
    ScopedTimeZone zone(zoneName);
    const std::int32_t today = CurrentFilterLocale().Today;
    const double offsetDays = static_cast<double>(platform::UtcOffsetAt(platform::UnixTimeNow())) / 86400.0;
    // Local noon of today - 7 and today - 6, as UTC dates.
    PMFT_RECORD weekAgo = tree_.Add(nullptr, u"old", false, 0, 0, today - 7 + 0.5 - offsetDays);
    PMFT_RECORD sixDays = tree_.Add(nullptr, u"new", false, 0, 0, today - 6 + 0.5 - offsetDays);
    TFilters_AND filters;
    ParseFilters(u">TODAY-7", filters, false);
    EXPECT_FALSE(MatchFilters(weekAgo, filters, false, TFolderSizes::NeverMatch)) << zoneName;
    EXPECT_TRUE(MatchFilters(sixDays, filters, false, TFolderSizes::NeverMatch)) << zoneName;
    ParseFilters(u"=TODAY-7", filters, false);
    EXPECT_TRUE(MatchFilters(weekAgo, filters, false, TFolderSizes::NeverMatch)) << zoneName;
  }
}

TEST(LocalDays, CachedConversionAgreesWithTheCLibrary) {
  for (const char* zoneName : {"America/New_York", "Asia/Tokyo", "Australia/Lord_Howe", "UTC"}) {
    ScopedTimeZone zone(zoneName);
    // Two years in steps of 37 minutes cross every change of the zone's offset.
    const std::int64_t start = 1609459200;  // 2021-01-01 00:00 UTC
    for (std::int64_t second = start; second < start + 2 * 366 * 86400; second += 37 * 60) {
      const time_t time = static_cast<time_t>(second);
      struct tm local {};
      ASSERT_NE(localtime_r(&time, &local), nullptr);
      const std::int32_t expected =
          ParseFilterDate(U(std::to_string(local.tm_year + 1900 + 10000).substr(1) + "-" +
                            std::to_string(local.tm_mon + 101).substr(1) + "-" +
                            std::to_string(local.tm_mday + 100).substr(1)));
      ASSERT_EQ(LocalDayOf(static_cast<double>(second) / 86400.0 + 25569.0), expected) << zoneName << " " << second;
    }
  }
  EXPECT_EQ(LocalDayOf(std::nan("")), 0);
  EXPECT_EQ(LocalDayOf(1e300), 2958465);  // clamped to 9999-12-31, the last day a filter date can name
  EXPECT_EQ(LocalDayOf(-1e300), -693593);
}

TEST(FilterText, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"*.MP3", "song.mp3", true},   {"*.MP3", "song.mp3x", false}, {"*.MP3*", "song.mp3x", true},
      {"?", "", false},              {"*", "", true},               {"", "", true},
      {"", "a", false},              {"A?C", "abc", true},          {"A?C", "ac", false},
      {"*A*B*C*", "xaxbxcx", true},  {"*A*B*C", "xaxbxcx", false},  {"**", "abc", true},
      {"A*", "A", true},             {"*AB", "aab", true},          {"*?", "", false},
      {"A*B*", "ab", true},          {"*X*X*X*X*Y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(U(c.pattern), U(c.name)), c.expected) << c.pattern << " " << c.name;
}

TEST(FilterText, PosUpcaseAndPosOutsideQuotes) {
  EXPECT_EQ(PosUpcase(u"BC", u"abcbc"), 2u);
  EXPECT_EQ(PosUpcase(u"BC", u"abcbc", 3), 4u);
  EXPECT_EQ(PosUpcase(u"BC", u"abcbc", 5), 0u);
  EXPECT_EQ(PosUpcase(u"bc", u"abcbc"), 0u);  // patterns arrive upper-cased
  EXPECT_EQ(PosUpcase(u"", u"abc"), 0u);
  EXPECT_EQ(PosUpcase(u"ABCD", u"abc"), 0u);
  EXPECT_EQ(PosOutsideQuotes(u' ', u"\"a b\" c"), 6u);
  EXPECT_EQ(PosOutsideQuotes(u' ', u"a b", 3), 0u);
  EXPECT_EQ(PosOutsideQuotes(u'|', u"\"a|b", 1), 0u);
}

// Text typed by the user: any sequence of the language's pieces and stray units must
// parse and match without faults, in both modes, and leave consistent items.
TEST(FilterFuzz, RandomTextsParseAndMatch) {
  const std::vector<std::u16string> pieces = {
      u"\"", u"|", u"!", u"*", u"?", u"/", u"=", u">", u"<", u">=", u"<=", u"S", u"A", u"NAMELEN", u"PATHLEN",
      u"TODAY", u"-", u"+", u"1", u"0", u"5", u"9999999999", u".", u",", u"K", u"M", u"G", u"T", u"B", u"E",
      u" ", u"\t", u"FOLDERS", u"file", u"2021-05-03", u"\u00e9", u"\xD800", u"\xDC80", u"a", u"x", std::u16string(1, u'\0')};
  RecordTree tree;
  PMFT_RECORD root = tree.Add(nullptr, u"/", true);
  PMFT_RECORD folder = tree.Add(root, u"a.b", true, 4096, 4096, 44000.5);
  const std::vector<PMFT_RECORD> records = {
      root, folder, tree.Add(folder, u"x", false, 0, 0, 0), tree.Add(folder, u"\u00e9*?.txt", false, 7, 8, 45000.2),
      tree.Add(folder, u"", false, 1, 1, -1e9)};
  std::mt19937 random(20261212);
  std::uniform_int_distribution<std::size_t> count(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  TFilters_AND filters;
  std::size_t matches = 0;
  for (int iteration = 0; iteration < 20000; ++iteration) {
    std::u16string text;
    for (std::size_t n = count(random); n > 0; --n) text += pieces[pick(random)];
    const bool wrap = (iteration & 1) != 0;
    ParseFilters(text, filters, wrap, kComma);
    for (const TFilters_OR& term : filters) {
      for (const TFilterItem& item : term) {
        ASSERT_EQ(item.Text().size(), static_cast<std::size_t>(item.filtertextlength));
        if (item.sizeop != 0) {
          ASSERT_TRUE(item.sizeop >= foEqual && item.sizeop <= foLessEqual);
          ASSERT_TRUE(item.sizeoptype >= ftFileSize && item.sizeoptype <= ftPathLen);
          ASSERT_TRUE(item.filtertext == nullptr);
        }
      }
    }
    for (PMFT_RECORD record : records) {
      matches += MatchFilters(record, filters, false, TFolderSizes::NeverMatch);
      matches += MatchFilters(record, filters, true, TFolderSizes::NeverMatch);
    }
  }
  EXPECT_GT(matches, 0u);
}

}  // namespace
}  // namespace veltrum::scan
