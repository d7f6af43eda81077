#include "scan/detail/CsvLineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace veltrum::scan::detail {
namespace {

// A source over a string that hands out at most `chunk` bytes per call, so line ends
// and quotes fall across buffer refills.
CsvLineReader::Source StringSource(const std::string& text, std::size_t chunk) {
  auto position = std::make_shared<std::size_t>(0);
  return [&text, chunk, position](char* data, std::size_t size) {
    const std::size_t n = std::min({size, chunk, text.size() - *position});
    std::memcpy(data, text.data() + *position, n);
    *position += n;
    return n;
  };
}

// The lines of text; a line the reader had to cut is marked with a trailing "<cut>".
std::vector<std::string> Lines(const std::string& text, std::size_t bufferSize = 64,
                               std::size_t chunk = 7, std::size_t maxLine = 64) {
  CsvLineReader reader(StringSource(text, chunk), bufferSize, maxLine);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.NextLine(line)) lines.push_back(std::string(line) + (reader.LineTooLong() ? "<cut>" : ""));
  EXPECT_EQ(reader.BytesConsumed(), text.size());
  const auto breaks = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(reader.LinesInInput(), breaks + (!text.empty() && text.back() != '\n' ? 1 : 0));
  return lines;
}

using Strings = std::vector<std::string>;

TEST(CsvLineReader, SplitsLinesAtLfAndCrLfKeepingQuotedBreaks) {
  EXPECT_EQ(Lines("\xEF\xBB\xBFhead\r\n\"a\",1\n\"b\r\nc\",2\r\n\"d\"\"\ne\",3"),
            (Strings{"head", "\"a\",1", "\"b\r\nc\",2", "\"d\"\"\ne\",3"}));
  EXPECT_EQ(Lines(""), Strings{});
  EXPECT_EQ(Lines("\n\n"), (Strings{"", ""}));
}

TEST(CsvLineReader, BoundsMalformedInput) {
  // An unbalanced quote ends its line at the first break once the buffer is full.
  const std::string open = "\"never closed\n" + std::string(100, 'x') + "\nlast\n";
  Strings lines = Lines(open, 64);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "\"never closed");
  // A physical line longer than the most the reader holds is cut, told and the rest skipped.
  lines = Lines(std::string(200, 'y') + "\nnext\n", 64);
  EXPECT_EQ(lines, (Strings{std::string(64, 'y') + "<cut>", "next"}));
  // An open quote at the end of the input gives the rest line by line.
  EXPECT_EQ(Lines("h\n\"cut off\nmore", 1024), (Strings{"h", "\"cut off", "more"}));
}

// A quoted field that lost its closing quote ends before the next line that starts a
// row (a quote before "/", "X:" or "\\\\"), wherever the refills fall; a line break in a
// name before anything else, a doubled quote among them, stays in the field.
TEST(CsvLineReader, AnOpenQuoteEndsBeforeTheNextRow) {
  const std::string rows = "\"/a,1\r\n\"/b\",2\r\n/c\",3\r\n\"C:\\d\",4\n\"e\n\"\"/f\",5\n\"\\\\s\\g\",6\n";
  const Strings expected = {"\"/a,1", "\"/b\",2", "/c\",3", "\"C:\\d\",4", "\"e\n\"\"/f\",5", "\"\\\\s\\g\",6"};
  for (std::size_t chunk = 1; chunk <= 9; ++chunk) EXPECT_EQ(Lines(rows, 16, chunk, 4096), expected) << chunk;
}

// The buffer grows for a line longer than it, so any row the export writes reads back
// whole (a deep tree's rows run past the first buffer's 128 KiB); only past the most is
// a line cut.
TEST(CsvLineReader, LinesLongerThanTheBufferReadWhole) {
  const std::string longQuoted = "\"" + std::string(300, 'p') + "\n" + std::string(200, 'q') + "\",1";
  const std::string longPlain = std::string(1000, 'z');
  EXPECT_EQ(Lines("h\n" + longQuoted + "\r\n" + longPlain + "\nend", 16, 7, 4096),
            (Strings{"h", longQuoted, longPlain, "end"}));
  EXPECT_EQ(Lines(longPlain + "\nend", 16, 1000, 512), (Strings{std::string(512, 'z') + "<cut>", "end"}));
}

TEST(CsvFieldReader, ReadsQuotedAndPlainFields) {
  CsvFieldReader fields("\"C:\\a \"\"b\"\",c\",12,,x");
  EXPECT_EQ(fields.Next(), "C:\\a \"b\",c");
  EXPECT_EQ(fields.Next(), "12");
  EXPECT_EQ(fields.Next(), "");
  EXPECT_FALSE(fields.AtEnd());
  EXPECT_EQ(fields.Next(), "x");
  EXPECT_TRUE(fields.AtEnd());
  EXPECT_EQ(fields.Next(), "");
  EXPECT_EQ(fields.Count(), 4u);
  EXPECT_FALSE(fields.Malformed());
  CsvFieldReader unterminated("\"abc");
  EXPECT_EQ(unterminated.Next(), "abc");
  EXPECT_TRUE(unterminated.AtEnd());
  EXPECT_TRUE(unterminated.Malformed());
}

// What the export never writes, and a line that lost a quote or a line break shows.
TEST(CsvFieldReader, TellsQuotesOutOfPlace) {
  const struct {
    const char* line;
    bool malformed;
  } cases[] = {
      {"\"a\",\"\",\"b\"\"\"", false},
      {"\"a\"x,1", true},             // text after a closing quote
      {"\"a\",32\"/next\",1", true},   // two rows run together
      {"\"a\" ,1", true},
      {"\"a\"", false},
  };
  for (const auto& c : cases) {
    CsvFieldReader fields(c.line);
    while (!fields.AtEnd()) fields.Next();
    EXPECT_EQ(fields.Malformed(), c.malformed) << c.line;
  }
}

TEST(CsvRowTails, CountTheColumnsOfRows) {
  const struct {
    const char* text;
    std::size_t tails;
  } cases[] = {
      {"/d/a,10,4096,2021/05/03 12:00:00,32", 1},
      {"\"/d/a\",10,04096,,32,0,0\"/d/b\",7,0,\"2021,05,03 12:00:00\",1", 2},
      {"report,10,20,2021", 0},
      {"a name, with commas", 0},
      {",1,2,2021/13/03 12:00:00,5", 0},  // no date
      {",1,2,,", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CountRowTails(c.text), c.tails) << c.text;
  // Where rows start: a quote before a path's root, but not a column after a separator.
  EXPECT_EQ(CountRowStarts("\"/d/a\",1,\"/\",\"C:\"\r\"C:\\x\",2\"\"\\\\s\\h\""), 3u);
  EXPECT_EQ(RowsHeld("\"/d/a\",1,1,2021/0\"/d/b\",1,1,2021/05/03 12:00:00,32"), 2u);
  EXPECT_EQ(RowsHeld("garbage"), 1u);
  // Rows that lost their quotes run together by their line ends.
  EXPECT_EQ(RowsHeld("/d/a\",x1,1,2021/05/03 12:00:00,0\r\nq/d/b\",1,1,2021/05/03 12:00:00,0"), 2u);
  // A row whose opening quote and size were lost, with its line end but the CR: the row
  // started after it is the second.
  EXPECT_EQ(RowsHeld("q/d/\",,1,2021/05/03 12:00:00,0,1,0\r\"/d/b/\",1,1,2021/05/03 12:00:00,16,0,0"), 2u);
  // The first line begins with the header, no row.
  EXPECT_EQ(RowsHeld("\"Path\",\"Size\"\r\"/d/b/\",1,1,2021/05/03 12:00:00,16,0,0", false), 1u);
}

TEST(CsvNumbers, ParseLikeTheExportWritesThem) {
  struct Case { const char* text; std::optional<std::uint64_t> value; };
  for (const Case& c : {Case{"0", 0}, {"04096", 4096}, {" 12 ", 12}, {"-5", {}}, {"+5", {}},
                        {"1.234", {}}, {"1,5", {}}, {"", {}}, {" ", {}}, {"18446744073709551615", UINT64_MAX},
                        {"18446744073709551616", {}}, {"1 2", {}}, {"3x", {}}}) {
    EXPECT_EQ(ParseCsvNumber(c.text), c.value) << c.text;
  }
}

TEST(CsvDates, ReadFixedPlacesWithAnySeparators) {
  double day = -1;
  ASSERT_TRUE(ParseCsvDate("2021/05/03 12:00:00", day));
  EXPECT_DOUBLE_EQ(day, 44319.5);
  ASSERT_TRUE(ParseCsvDate("2021-05-03T12.00.00", day));
  EXPECT_DOUBLE_EQ(day, 44319.5);
  ASSERT_TRUE(ParseCsvDate("1899/12/30 00:00:00", day));
  EXPECT_DOUBLE_EQ(day, 0);
  ASSERT_TRUE(ParseCsvDate("1899/12/29 06:00:00", day));
  EXPECT_DOUBLE_EQ(day, -1.25);
  // A separator of several bytes (a locale's own character) moves the digits after it.
  ASSERT_TRUE(ParseCsvDate("2021.05.03 12\xec\x8b\x9c" "34\xec\x8b\x9c" "56", day));
  EXPECT_DOUBLE_EQ(day, 44319 + (12 * 3600 + 34 * 60 + 56) / 86400.0);
  for (const char* bad : {"2021/13/03 12:00:00", "2021/02/29 00:00:00", "2021/05/03 24:00:00",
                          "", "2021/05", "0000/01/01 00:00:00", "abcd/ef/gh ij:kl:mn", "2021/05/03 12:0x:00",
                          "2021/05/03 12:00:0", "2021/05/03 12:00:00x1", "2021/05/03 12:+0:00",
                          "2021/05/03 12::00", "2021//03 12:00:00"}) {
    EXPECT_FALSE(ParseCsvDate(bad, day)) << bad;
    EXPECT_EQ(day, 0) << bad;
  }
  ASSERT_TRUE(ParseCsvDate("2020/02/29", day));  // no time part: midnight
}

// Random mutations of a valid export never crash the reader or the field parser, and
// the reader's memory stays one buffer.
TEST(CsvLineReader, SurvivesMutatedInput) {
  const std::string seed =
      "\xEF\xBB\xBF\"Path\",\"Size\"\r\n\"C:\\a\\\",10,04096,2021/05/03 12:00:00,16,1,0\r\n"
      "\"C:\\a\\x\"\"y\nz.txt\",10,4096,2021/05/03 12:00:00,32\r\n";
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = text.empty() ? 0 : random() % text.size();
      switch (random() % 4) {
        case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, "\"\r\n,\\"[random() % 5]); break;
        case 2: if (!text.empty()) text.erase(at, 1 + random() % 16); break;
        case 3: text.resize(at); break;
      }
    }
    CsvLineReader reader(StringSource(text, 1 + random() % 50), 32 + random() % 64);
    std::string_view line;
    while (reader.NextLine(line)) {
      CsvFieldReader fields(line);
      double day;
      for (int i = 0; i < 8 && !fields.AtEnd(); ++i) {
        std::string_view field = fields.Next();
        ParseCsvNumber(field);
        ParseCsvDate(field, day);
      }
    }
    ASSERT_EQ(reader.BytesConsumed(), text.size());
  }
}

}  // namespace
}  // namespace veltrum::scan::detail
