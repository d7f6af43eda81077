#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/csv/CsvMutator.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/support/FileContents.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/TempFolder.h"

namespace veltrum::scan {
namespace {

// Packed record fields are read by value: the test macros would bind references.
template <typename T>
T Value(T value) {
  return value;
}

// One CSV file in a temporary folder, removed with it.
class CsvFile {
 public:
  explicit CsvFile(const std::string& text) { veltrum::testing::WriteFile(path_, text); }
  const std::string& Path() const { return path_; }

 private:
  veltrum::testing::TempFolder folder_;
  std::string path_ = folder_ / "listing.csv";
};

struct Import {
  std::unique_ptr<TNTFS_FILES> engine = std::make_unique<TNTFS_FILES>();
  bool result = false;
  std::vector<int> percents;
};

Import Load(const std::string& text) {
  CsvFile file(text);
  Import import;
  Internals(*import.engine).Slow();  // read in slow mode
  import.engine->OnProgress = [&import](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    import.percents.push_back(percent);
  };
  import.result = import.engine->LoadFromCSV(platform::DecodeFileName(file.Path()));
  import.engine->OnProgress = nullptr;
  return import;
}

const std::string kHeader = "\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n";
const std::string kDate = "2021/05/03 12:00:00";

std::string Line(const std::string& quotedPath, const std::string& rest = "10,4096," + kDate + ",32") {
  return "\"" + quotedPath + "\"," + rest + "\r\n";
}

// The lines of a text: its line breaks, and one more for a last line without one.
std::uint64_t LinesOf(const std::string& text) {
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The warnings about lines read or left out, without those about the totals the folder
// rows state (which rows left out make disagree too; told on their own below).
std::vector<std::string> LineWarnings(const TNTFS_FILES& engine) {
  std::vector<std::string> warnings;
  for (const std::string& warning : EnglishTexts(engine.Warnings))
    if (!warning.starts_with("the listing holds")) warnings.push_back(warning);
  return warnings;
}

// Name, record number and parent's record number (0 for none) of every record, in
// list order: the shape of an import.
std::string Shape(const TNTFS_FILES& engine) {
  std::string shape;
  for (const TMFT_RECORD* r : engine.FFileList) {
    shape += platform::EncodeFileName(RecordName(*r)) + ":" + std::to_string(r->RecNo) + "<" +
             std::to_string(r->ParentMFTRec ? r->ParentMFTRec->RecNo : 0) + (IsFolder(*r) ? "/ " : " ");
  }
  return shape;
}

TEST(CsvImport, BuildsRecordsFromPaths) {
  struct Case {
    const char* title;
    std::string text;
    bool result;
    const char* shape;
  };
  const Case cases[] = {
      {"header only", kHeader, false, " :5<0/ "},
      {"empty file", "", false, " :5<0/ "},
      {"drive root", kHeader + Line("C:\\", "0,0," + kDate + ",16,0,0"), true, "C::5<0/ "},
      {"file first", kHeader + Line("C:\\a\\b.txt"), true, "C::5<0/ a:6<5/ b.txt:7<6 "},
      {"server share", kHeader + Line("\\\\server\\share\\f.txt"), true,
       "\\\\server:5<0/ share:6<5/ f.txt:7<6 "},
      {"case folded parent", kHeader + Line("C:\\Users\\", "0,0," + kDate + ",16,1,0") + Line("c:\\users\\x.txt"),
       true, "C::5<0/ Users:6<5/ x.txt:7<6 "},
      {"repeated folder line: one path, one record",
       kHeader + Line("C:\\d\\", "0,0," + kDate + ",16,1,0") + Line("C:\\d\\", "0,0," + kDate + ",16,1,0") +
           Line("C:\\d\\f"),
       true, "C::5<0/ d:6<5/ f:7<6 "},
      {"folder line after its made folder",
       kHeader + Line("C:\\d\\f") + Line("C:\\d\\", "10,4096," + kDate + ",16,1,0"), true,
       "C::5<0/ d:6<5/ f:7<6 "},
      {"linux paths", kHeader + Line("/", "0,0," + kDate + ",16,2,1") + Line("/home/") + Line("/home/a\\b.txt"),
       true, "/:5<0/ home:6<5/ a\\b.txt:7<6 "},
      {"quotes, separators and line breaks in names", kHeader + Line("/d/a \"\"q\"\",b\nc.txt"), true,
       "/:5<0/ d:6<5/ a \"q\",b\nc.txt:7<6 "},
      {"the export's dot after a file name is dropped",
       kHeader + Line("C:\\Temp\\README."), true, "C::5<0/ Temp:6<5/ README:7<6 "},
      {"one dot of a name ending in a dot is kept, and a folder's",
       kHeader + Line("/l/x..") + Line("/l/a.b") + Line("/l/dir./", "0,0," + kDate + ",16,0,0"), true,
       "/:5<0/ l:6<5/ x.:7<6 a.b:8<6 dir.:9<6/ "},
      {"empty lines hold nothing; lines that are no rows are left out (told below)",
       kHeader + "no quote here\r\n\r\nX\r\n" + Line("C:\\f"), true, "C::5<0/ f:6<5 "},
      // Damaged lines are left out (and told, below); the import reads on.
      {"month 13 leaves its row out", kHeader + Line("C:\\a", "1,1,2021/13/03 12:00:00,32") + Line("C:\\b"),
       true, "C::5<0/ b:6<5 "},
      {"truncated in the date", kHeader + Line("C:\\a") + "\"C:\\b\",10,4096,2021/0", true, "C::5<0/ a:6<5 "},
      {"truncated in the path", kHeader + Line("C:\\a") + "\"C:\\b", true, "C::5<0/ a:6<5 "},
      {"an empty date is no date", kHeader + Line("C:\\a", "1,1,,32"), true, "C::5<0/ a:6<5 "},
      {"a name holding / in a listing separated by \\ is left out", kHeader + Line("C:\\a/b\\c.txt") + Line("C:\\d"),
       true, "C::5<0/ d:6<5 "},
  };
  for (const Case& c : cases) {
    Import import = Load(c.text);
    EXPECT_EQ(import.result, c.result) << c.title;
    EXPECT_EQ(Shape(*import.engine), c.shape) << c.title;
  }
}

// A made folder described by a later line takes that line's values, and no duplicate.
TEST(CsvImport, FillsMadeFolderInPlace) {
  Import import = Load(kHeader + Line("C:\\d\\f") + Line("C:\\d\\", "10,04096," + kDate + ",16,3,2"));
  const TMFT_RECORD& d = *import.engine->FFileList[1];
  EXPECT_EQ(Value(d.FileSize), 10u);
  EXPECT_EQ(Value(d.AllocSize), 4096u);
  EXPECT_TRUE(Value(d.DoNotCountFlag));
  EXPECT_EQ(Value(d.SubFoldersNumFiles), 3);
  EXPECT_EQ(Value(d.SubFoldersNumDirs), 2);
  EXPECT_EQ(import.engine->FDirList.size(), 2u);
}

TEST(CsvImport, ReadsColumnsAsWritten) {
  Import import = Load("\xEF\xBB\xBF" + kHeader + Line("C:\\a.txt", "123,0," + kDate + ",33,extra,columns") +
                      Line("C:\\b.txt", "5,04096,2021-05-03 12.00.00, 7") +
                      Line("C:\\c.txt", "1,1," + kDate + ",2147483680,0,0"));
  ASSERT_TRUE(import.result);
  EXPECT_TRUE(Internals(*import.engine).Slow().Csv.HasFiles);
  const auto& list = import.engine->FFileList;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(Value(list[1]->FileSize), 123u);
  EXPECT_FALSE(Value(list[1]->DoNotCountFlag));
  EXPECT_EQ(Value(list[1]->DOSAttrib), 33u);
  EXPECT_DOUBLE_EQ(Value(list[1]->ModifiedDate), 44319.5);  // as written, no time-zone shift
  EXPECT_TRUE(Value(list[2]->DoNotCountFlag));
  EXPECT_EQ(Value(list[2]->AllocSize), 4096u);
  EXPECT_DOUBLE_EQ(Value(list[2]->ModifiedDate), 44319.5);
  EXPECT_EQ(Value(list[2]->DOSAttrib), 7u);
  EXPECT_EQ(Value(list[3]->DOSAttrib), 0x80000020u);  // attributes are unsigned
  EXPECT_EQ(import.percents.back(), 100);
}

// A row whose fields cannot be read is left out and told with its line number and
// reason, and the rest is read: a size that is negative or no number would read as a
// huge or a zero size.
TEST(CsvImport, AnUnreadableRowIsLeftOutWithItsNumber) {
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {Line("/d/negative", "-100,0," + kDate + ",32"), "the size \"-100\" is not a number of bytes"},
      {Line("/d/word", "ten,0," + kDate + ",32"), "the size \"ten\" is not a number of bytes"},
      {Line("/d/regional", "1.234,0," + kDate + ",32"), "the size \"1.234\" is not a number of bytes"},
      {Line("/d/allocated", "10,-1," + kDate + ",32"), "the size \"-1\" is not a number of bytes"},
      {Line("/d/huge", "18446744073709551616,0," + kDate + ",32"),
       "the size \"18446744073709551616\" is not a number of bytes"},
      {Line("/d/month", "1,1,2021/13/03 12:00:00,32"), "the date \"2021/13/03 12:00:00\" is not valid"},
      {"\"/d/unclosed,1,1," + kDate + ",32\r\n", "the path has no closing quote"},
      {Line("/d/short", "10,4096"), "the row has 3 columns, fewer than the header's 7 (a separator or a line break is out of place)"},
      // A field quoted back to the user shows what a terminal would act on escaped.
      {Line("/d/escape", "\x1b]0;title\x07\x1b[2J,0," + kDate + ",32"),
       "the size \"\\x1b]0;title\\x07\\x1b[2J\" is not a number of bytes"},
  };
  for (const auto& c : cases) {
    CsvFile file(kHeader + Line("/d/a") + c.line + Line("/d/b"));
    TNTFS_FILES engine(TSlowSource{platform::DecodeFileName(file.Path())}, false);
    engine.ProcessMFTRecords(true);
    EXPECT_FALSE(engine.WasError) << c.line;
    EXPECT_EQ(EnglishTexts(engine.Warnings),
              std::vector<std::string>{"line 3 could not be read and was left out: " + c.reason});
    EXPECT_EQ(Shape(engine), "/:5<0/ d:6<5/ a:7<6 b:8<6 ") << c.line;
    EXPECT_EQ(Internals(engine).Slow().Csv.Lines.rowsLeftOut, 1u);
  }
}

// A listing of a folder and five files (lines[n] is line n + 1: the header, then one
// row per line 2 to 7), damaged as files get damaged: each damaged line is told with its
// number and left out, counting the rows it holds; every other row is read, also the
// rows a stray quote ran into one line.
TEST(CsvImport, DamagedLinesAreToldAndTheRestIsRead) {
  const auto listing = [](const std::function<void(std::vector<std::string>&)>& damage,
                          const std::string& extraHeader = "", const std::string& extraColumns = "") {
    std::vector<std::string> lines = {kHeader.substr(0, kHeader.size() - 2) + extraHeader + "\r\n",
                                      Line("/d/", "50,20480," + kDate + ",16,5,0" + extraColumns)};
    for (int i = 1; i <= 5; ++i) {
      lines.push_back(Line("/d/r" + std::to_string(i) + ".txt", "10,4096," + kDate + ",32,0,0" + extraColumns));
    }
    damage(lines);
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
  };
  const auto dropFirst = [](std::string& line, char c) { line.erase(line.find(c), 1); };
  const auto dropSecondQuote = [](std::string& line) { line.erase(line.find('"', 1), 1); };
  const auto dropLineEnd = [](std::string& line) { line.resize(line.size() - 2); };
  // A torn write: the bytes from `from` on in lines[first] up to `to` in lines[last]
  // became zero bytes.
  const auto zero = [](std::vector<std::string>& lines, std::size_t first, std::size_t from, std::size_t last,
                       std::size_t to) {
    for (std::size_t i = first; i <= last; ++i) {
      const std::size_t begin = i == first ? from : 0;
      const std::size_t end = i == last ? to : lines[i].size();
      lines[i].replace(begin, end - begin, end - begin, '\0');
    }
  };
  // Rows 3 to 5 hold a line break in their names.
  const auto breakNames = [](std::vector<std::string>& lines) {
    for (std::size_t i = 4; i <= 6; ++i) lines[i].insert(lines[i].find(".txt"), "\nb");
  };
  const auto setColumns = [](std::string& line, const std::string& columns) {
    line = line.substr(0, line.find("\",") + 2) + columns + "\r\n";
  };
  const struct {
    const char* title;
    std::string text;
    const char* files;  // the files read
    std::string warning;
    std::uint64_t rowsLeftOut;
  } cases[] = {
      {"an opening quote lost", listing([&](auto& lines) { dropFirst(lines[3], '"'); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the path \"d/r2.txt\" is not absolute", 1},
      {"an opening and a later closing quote lost: the rows between them are read",
       listing([&](auto& lines) {
         dropFirst(lines[2], '"');
         dropSecondQuote(lines[5]);
       }),
       "r2 r3 r5",
       "2 lines could not be read and were left out (lines 3, 6); line 3: the path \"d/r1.txt\" is not absolute", 2},
      {"a closing and the next opening quote lost: a path runs on into the next row",
       listing([&](auto& lines) {
         dropSecondQuote(lines[2]);
         dropFirst(lines[3], '"');
       }),
       "r3 r4 r5",
       "lines 3-4 could not be read and were left out (they hold 2 rows): the path runs on into the rows below it (a "
       "quote is missing)",
       2},
      {"a line break lost: two rows run together", listing([&](auto& lines) { dropLineEnd(lines[3]); }),
       "r1 r4 r5",
       "line 4 could not be read and was left out (it holds 2 rows): a quote is out of place (a quote or a line "
       "break is missing)",
       2},
      {"a line break and the opening quote of the first of the two rows lost, and its date broken",
       listing([&](auto& lines) {
         dropLineEnd(lines[3]);
         dropFirst(lines[3], '"');
         lines[3].insert(lines[3].find(':'), 1, '"');
       }),
       "r1 r4 r5", "line 4 could not be read and was left out (it holds 2 rows): the path \"d/r2.txt\" is not absolute",
       2},
      {"a line break lost after a quoted column: more columns than the header names",
       listing([&](auto& lines) { dropLineEnd(lines[3]); }, ",NOTE", ",\"n\""), "r1 r4 r5",
       "line 4 could not be read and was left out (it holds 2 rows): the row has 15 columns, more than the header's 8 "
       "(rows run together: a line break is missing)",
       2},
      {"both quotes of a path lost",
       listing([&](auto& lines) { lines[4].erase(std::remove(lines[4].begin(), lines[4].end(), '"'), lines[4].end()); }),
       "r1 r2 r4 r5", "line 5 could not be read and was left out: the line holds a row's columns but no quoted path",
       1},
      {"the header's line end lost: a file row ran into it",
       listing([&](auto& lines) {
         std::swap(lines[1], lines[2]);
         dropLineEnd(lines[0]);
       }),
       "r2 r3 r4 r5",
       "line 1 could not be read and was left out: the first line, which names the columns, holds rows too (a line "
       "break is missing)",
       1},
      {"the last line end lost: the file was cut", listing([&](auto& lines) { dropLineEnd(lines[6]); }),
       "r1 r2 r3 r4",
       "line 7 could not be read and was left out: the file ends inside this line: it has no line end, so it was cut "
       "short",
       1},
      {"a row's bytes zeroed, its line end kept (a torn write)",
       listing([&](auto& lines) { zero(lines, 4, 0, 4, lines[4].size() - 2); }), "r1 r2 r4 r5",
       "line 5 could not be read and was left out: the line holds 46 zero bytes (a write that never reached the disk)",
       1},
      {"a row's line end and the next row zeroed, up to its line end (a torn write)",
       listing([&](auto& lines) { zero(lines, 3, lines[3].size() - 2, 4, lines[4].size() - 2); }), "r1 r4 r5",
       "line 4 could not be read and was left out: the line holds 48 zero bytes (a write that never reached the disk)",
       1},
      {"a line of text where a row stood", listing([&](auto& lines) { lines[4] = "Lorem ipsum dolor\r\n"; }),
       "r1 r2 r4 r5", "line 5 could not be read and was left out: the line is no row: it has no quoted path", 1},
      {"a line of text where a row stood, run into the file row before it",
       listing([&](auto& lines) {
         dropLineEnd(lines[3]);
         lines[4] = "<html>\r\n";
       }),
       "r1 r4 r5",
       "line 4 could not be read and was left out: the folders \"0<html>\" are not a number", 1},
      {"a closing quote lost: the later rows whose names hold line breaks are read",
       listing([&](auto& lines) {
         breakNames(lines);
         dropSecondQuote(lines[2]);
       }),
       "r2 r3 r4 r5", "line 3 could not be read and was left out: the path has no closing quote", 1},
      {"an opening quote lost in a name that holds a line break",
       listing([&](auto& lines) {
         breakNames(lines);
         dropFirst(lines[5], '"');
       }),
       "r1 r2 r3 r5",
       "2 lines could not be read and were left out (lines 7, 8); line 7: the line is no row: it has no quoted path",
       2},
      {"an opening quote turned into another character and the separator after the path lost",
       listing([&](auto& lines) {
         lines[3][0] = 'q';
         lines[3].erase(lines[3].find("\",") + 1, 1);
       }),
       "r1 r3 r4 r5",
       "line 4 could not be read and was left out: a quote is out of place (a quote or a line break is missing)", 1},
      {"the opening quotes of two rows lost and the first one's size: the rows run together are both counted",
       listing([&](auto& lines) {
         dropFirst(lines[2], '"');
         lines[2].insert(lines[2].find(",10,") + 1, "x");
         lines[3][0] = 'q';
       }),
       "r3 r4 r5",
       "lines 3-4 could not be read and were left out (they hold 2 rows): the path \"d/r1.txt\" is not absolute", 2},
      {"a line break put in a folder row after its attributes: its counts are not read as none",
       listing([&](auto& lines) { lines[1].insert(lines[1].find(",5,0"), "\r\n"); }), "r1 r2 r3 r4 r5",
       "2 lines could not be read and were left out (lines 2, 3); line 2: the row has 5 columns, fewer than the "
       "header's 7 (a separator or a line break is out of place)",
       2},
      {"two listings joined: the second's header is no damage",
       listing([&](auto& lines) { lines.insert(lines.begin() + 4, "\xEF\xBB\xBF" + lines[0]); }), "r1 r2 r3 r4 r5", "",
       0},
      {"a path with an empty name (//)", listing([&](auto& lines) { lines[3] = Line("/d//r2.txt"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the path \"/d//r2.txt\" holds an empty name", 1},
      {"a folder row ending in // makes no folder named with a /",
       listing([&](auto& lines) { lines[1] = Line("/d//", "0,0," + kDate + ",16,5,0"); }), "r1 r2 r3 r4 r5",
       "line 2 could not be read and was left out: the path \"/d//\" holds an empty name", 1},
      {"a file row ending in / (with the export's dot after its lost name)",
       listing([&](auto& lines) { lines[3] = Line("/d/."); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the path \"/d/.\" holds the name \".\", which names no file", 1},
      {"a file row with a / after its name: a folder that holds nothing cannot hold bytes",
       listing([&](auto& lines) { lines[3].insert(lines[3].find("\","), "/"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the folder holds no files or folders but 10 bytes (a file's path "
       "with a separator after it)",
       1},
      {"a path through ..", listing([&](auto& lines) { lines[3] = Line("/d/../r2.txt"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the path \"/d/../r2.txt\" holds the name \"..\", which names no "
       "file",
       1},
      {"a size of 2^63",
       listing([&](auto& lines) { setColumns(lines[3], "9223372036854775808,0," + kDate + ",32,0,0"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the size \"9223372036854775808\" is larger than any file can be "
       "(2^63 bytes or more)",
       1},
      {"a digit of the time turned into a letter",
       listing([&](auto& lines) { setColumns(lines[3], "10,4096,2021/05/03 12:0x:00,32,0,0"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the date \"2021/05/03 12:0x:00\" is not valid", 1},
      {"attributes that are no number",
       listing([&](auto& lines) { setColumns(lines[3], "10,4096," + kDate + ",3x,0,0"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the attributes \"3x\" are not a number", 1},
      {"the separator between attributes and files lost and the next one doubled: the columns still count 7",
       listing([&](auto& lines) { setColumns(lines[3], "10,4096," + kDate + ",320,,0"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the files \"\" are not a number", 1},
      {"the separator between attributes and files lost",
       listing([&](auto& lines) { setColumns(lines[3], "10,4096," + kDate + ",320,0"); }), "r1 r3 r4 r5",
       "line 4 could not be read and was left out: the row has 6 columns, fewer than the header's 7 (a separator or "
       "a line break is out of place)",
       1},
  };
  for (const auto& c : cases) {
    Import import = Load(c.text);
    EXPECT_TRUE(import.result) << c.title;
    std::string files;
    for (const TMFT_RECORD* r : import.engine->FFileList) {
      if (!IsFolder(*r)) files += (files.empty() ? "" : " ") + platform::EncodeFileName(RecordName(*r)).substr(0, 2);
    }
    EXPECT_EQ(files, c.files) << c.title;
    EXPECT_EQ(LineWarnings(*import.engine), c.warning.empty() ? std::vector<std::string>{} : std::vector{c.warning})
        << c.title;
    const auto& lines = Internals(*import.engine).Slow().Csv.Lines;
    EXPECT_EQ(lines.rowsLeftOut, c.rowsLeftOut) << c.title;
    EXPECT_EQ(lines.inFile, LinesOf(c.text)) << c.title;
    EXPECT_EQ(lines.read + lines.leftOut, lines.inFile) << c.title;
  }
}

// The export may add each row's path in parts: a path that is not the one they give was
// changed (two quote changes can leave a well-formed path that is another one, a separator
// lost and another doubled shift the columns) and is left out, not read as a file the
// listing does not hold. Names split with or without a folder's dot, a dot file, a root's
// row and a listing made on Windows read as they are. Rows run together count by the
// columns they fill where nothing else shows them.
TEST(CsvImport, APathThatIsNotTheOneItsPartsGiveIsLeftOut) {
  const std::string header = kHeader.substr(0, kHeader.size() - 2) + ",ROOT,FOLDERNAME,FILENAME,FILEEXT\r\n";
  const std::string folder = "0,0," + kDate + ",16,3,1,";
  const std::string file = "10,4096," + kDate + ",32,0,0,";
  const struct {
    const char* title;
    std::string text;
    const char* shown;  // the names read, in list order
    std::uint64_t rowsLeftOut;
  } cases[] = {
      {"names that agree",
       header + Line("/", folder + "\"/\",\"\",\"\",\"\"") + Line("/d.e/", folder + "\"/\",\"\",\"d\",\"e\"") +
           Line("/d.e/say \"\"hi\"\".txt", file + "\"/\",\"d.e\",\"say \"\"hi\"\"\",\"txt\"") +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\"") +
           Line("/d.e/.profile", file + "\"/\",\"d.e\",\"\",\"profile\""),
       "d.e say \"hi\".txt plain .profile", 0},
      {"a listing made on Windows",
       header + Line("C:\\d\\", folder + "\"C:\",\"\",\"d\",\"\"") +
           Line("C:\\d\\a.txt", file + "\"C:\",\"d\",\"a\",\"txt\""),
       "d a.txt", 0},
      {"a server's listing, whose root the export leaves in the name",
       header + Line("\\\\s\\d\\", folder + "\"\",\"\",\"\\\\s\\d\",\"\"") +
           Line("\\\\s\\d\\a.txt", file + "\"\",\"\",\"\\\\s\\d\\a\",\"txt\""),
       "d a.txt", 0},
      {"names ending in a backslash",
       header + Line("/x\\/", folder + "\"/\",\"\",\"x\\\",\"\"") +
           Line("/x\\/y\\", file + "\"/\",\"x\\\",\"y\\\",\"\""),
       "x\\ y\\", 0},
      // (Its quote before a separator reads as a second row's start: counted as two.)
      {"two doubled quotes made a folder of a name",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") +
           Line("/d.e/quote \"\"q\"\"\"\"/x.", file + "\"/\",\"d.e/quote \"\"q\"\"\",\"x\",\"\"") +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 2},
      // (Counted as two again, and the line the break cut off as a third.)
      {"a line break put in before the name columns, the path damaged as above",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") +
           Line("/d.e/quote \"\"q\"\"\"\"/x.", "10,4096," + kDate + ",32") + ",0,0,\"/\",\"d.e/quote \"\"q\"\"\",\"x\",\"\"\r\n" +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 3},
      {"two quote changes left another well-formed path",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") +
           Line("/d.e/say qhi\"\".txt", file + "\"/\",\"d.e\",\"say \"\"hi\"\"\",\"txt\"") +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 1},
      {"a separator lost and another doubled: the attributes read 20",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") +
           Line("/d.e/.profile", "10,4096," + kDate + ",20,0,\"/\",\"d.e\",\"\",,\"profile\"") +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 1},
      {"a separator lost and another doubled before the root: the root column is empty",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") +
           Line("/d.e/.profile", "10,4096," + kDate + ",20,0,\"/\",,\"d.e\",\"\",\"profile\"") +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 1},
      {"two rows run together, the first one's size and the second one's opening quote lost",
       header + Line("/d.e/", folder + "\"/\",\"\",\"d.e\",\"\"") + "\"/d.e/a\",,4096," + kDate +
           ",32,0,0,\"/\",\"d.e\",\"a\",\"\"q/d.e/b\"," + file + "\"/\",\"d.e\",\"b\",\"\"\r\n" +
           Line("/d.e/plain", file + "\"/\",\"d.e\",\"plain\",\"\""),
       "d.e plain", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Import import = Load(c.text);
    EXPECT_TRUE(import.result);
    std::string shown;
    for (const TMFT_RECORD* r : import.engine->FFileList) {
      if (r->ParentMFTRec != nullptr) shown += (shown.empty() ? "" : " ") + platform::EncodeFileName(RecordName(*r));
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Internals(*import.engine).Slow().Csv.Lines.rowsLeftOut, c.rowsLeftOut);
    EXPECT_EQ(LineWarnings(*import.engine).empty(), c.rowsLeftOut == 0);
  }
}

// Sizes that add up past 64 bits stop the totals at the largest value instead of
// wrapping, and the import says so.
TEST(CsvImport, TotalsThatSaturateAreTold) {
  const std::string big = std::to_string(INT64_MAX);
  Import import = Load(kHeader + Line("/d/a", big + ",0," + kDate + ",32") + Line("/d/b", big + ",0," + kDate + ",32") +
                       Line("/d/c", "5,0," + kDate + ",32"));
  ASSERT_TRUE(import.result);
  import.engine->CalculateDirSizes(true);
  EXPECT_EQ(Value(import.engine->FFileList[0]->SubFoldersTotSize), UINT64_MAX);
  EXPECT_EQ(Value(import.engine->FFileList[1]->ThisFolderTotSize), UINT64_MAX);
  EXPECT_EQ(EnglishTexts(import.engine->Warnings),
            std::vector<std::string>{"the sizes below \"/\" add up to more than a total can hold (16 EiB): the totals "
                                     "there stop at the largest value"});
}

// A row longer than the reader's first buffer (a path 560 names of 255 bytes deep) reads
// back whole, and so do the short rows around it.
TEST(CsvImport, RowsLongerThanTheFirstBufferReadWhole) {
  std::string path;
  for (int i = 0; i < 560; ++i) path += "/" + std::string(255, static_cast<char>('a' + i % 26));
  ASSERT_GT(path.size(), std::size_t(128) << 10);
  Import import = Load(kHeader + Line("/x/first") + Line(path + "/deep.txt") + Line("/x/last"));
  ASSERT_TRUE(import.result) << Internals(*import.engine).Slow().Csv.Failure.English();
  ASSERT_EQ(import.engine->FFileList.size(), 2u + 560u + 1u + 2u);
  EXPECT_EQ(GetFullPathBytes(import.engine->FFileList[3 + 559]), path);
  EXPECT_EQ(GetFullPathBytes(import.engine->FFileList.back()), "/x/last");
}

// Folder names compare as the listing's source compared them: a Linux listing keeps
// Case, case and CASE apart; a Windows listing is of a file system that folds case.
TEST(CsvImport, FolderNamesCompareAsTheirSourceDid) {
  const struct {
    std::string text;
    const char* shape;
  } cases[] = {
      {kHeader + Line("/x/Case/1") + Line("/x/case/2") + Line("/x/CASE/3"),
       "/:5<0/ x:6<5/ Case:7<6/ 1:8<7 case:9<6/ 2:10<9 CASE:11<6/ 3:12<11 "},
      {kHeader + Line("C:\\x\\Case\\1") + Line("C:\\x\\case\\2") + Line("C:\\x\\CASE\\3"),
       "C::5<0/ x:6<5/ Case:7<6/ 1:8<7 2:9<7 3:10<7 "},
  };
  for (const auto& c : cases) {
    Import import = Load(c.text);
    ASSERT_TRUE(import.result);
    EXPECT_EQ(Shape(*import.engine), c.shape);
  }
}

// One line 65,000 folders deep: each step of the import and the totals costs one
// visit per folder (it once took a minute, walking every ancestor's whole path).
TEST(CsvImport, DeepPathImportsInLinearTime) {
  constexpr int kDepth = 65000;
  std::string path;
  path.reserve(2 * kDepth + 2);
  for (int i = 0; i < kDepth; ++i) path += "/d";
  path += "/f";
  auto run = std::async(std::launch::async, [&] {
    Import import = Load(kHeader + Line(path, "7,4096," + kDate + ",32"));
    import.engine->CalculateDirSizes(true);
    return import;
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "not linear";
  Import import = run.get();
  ASSERT_TRUE(import.result);
  ASSERT_EQ(import.engine->FFileList.size(), std::size_t(kDepth) + 2);
  const TMFT_RECORD& root = *import.engine->FFileList[0];
  EXPECT_EQ(Value(root.SubFoldersTotSize), 7u);
  EXPECT_EQ(Value(root.SubFoldersNumDirs), kDepth);
  EXPECT_EQ(Value(import.engine->FFileList[kDepth]->SubFoldersNumFiles), 1);
}

// A file from which nothing can be read fails the import and says why.
TEST(CsvImport, FailureNamesTheReason) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {kHeader, "Failed to import CSV file, it holds no file or folder lines"},
      {kHeader + "/d/a\",1,1," + kDate + ",32\r\n",
       "Failed to import CSV file, line 2 could not be read and was left out: the path \"d/a\" is not absolute"},
  };
  for (const auto& c : cases) {
    CsvFile file(c.text);
    TNTFS_FILES engine(TSlowSource{platform::DecodeFileName(file.Path())}, false);
    engine.ProcessMFTRecords(true);
    EXPECT_TRUE(engine.WasError);
    EXPECT_EQ(engine.ErrorMEssage.English(), c.message);
  }
}

TEST(CsvImport, FolderTotalsFromFilesOrFromFolderLines) {
  Import folders = Load(kHeader + Line("C:\\", "300,8192," + kDate + ",16,3,1") +
                        Line("C:\\d\\", "100,4096," + kDate + ",16,1,0"));
  ASSERT_TRUE(folders.result);
  EXPECT_FALSE(Internals(*folders.engine).Slow().Csv.HasFiles);
  folders.engine->CalculateDirSizes(true);
  EXPECT_EQ(Value(folders.engine->FFileList[0]->SubFoldersTotSize), 300u);
  EXPECT_EQ(Value(folders.engine->FFileList[0]->SubFoldersNumFiles), 3);

  Import files = Load(kHeader + Line("/d/a", "100,4096," + kDate + ",32") + Line("/d/e/b", "50,04096," + kDate + ",32"));
  ASSERT_TRUE(files.result);
  files.engine->CalculateDirSizes(true);
  const TMFT_RECORD& root = *files.engine->FFileList[0];
  EXPECT_EQ(Value(root.SubFoldersTotSize), 150u);
  EXPECT_EQ(Value(root.SubFoldersTotSizeAlloc), 4096u);
  EXPECT_EQ(Value(root.SubFoldersNumFiles), 2);
}

TEST(CsvImport, NamesThatAreNotUtf8RoundTrip) {
  const std::string name = "bad\xff\xfe\x80name";
  Import import = Load(kHeader + Line("/data/" + name));
  ASSERT_TRUE(import.result);
  EXPECT_EQ(GetFullPathBytes(import.engine->FFileList.back()), "/data/" + name);
}

TEST(CsvImport, MissingFileIsAnError) {
  TNTFS_FILES engine;
  Internals(engine).Slow();  // read in slow mode
  EXPECT_THROW(engine.LoadFromCSV(u"/nonexistent/veltrum.csv"), EScanError);
}

// A listing's folder rows state their totals. Rows gone whole (a listing cut exactly at a
// line end, a row removed, a folder's own row) leave every line well-formed: those totals
// tell them, naming the folder and what is missing. A total that merely disagrees with
// correct rows is told too, and the rows' sums are shown. A listing of folders only
// keeps its folder rows' totals; one of files only states nothing.
TEST(CsvImport, FolderRowsStateWhatLiesBelowThem) {
  // "/d/" holds a.txt and e/, which holds b.txt and c.txt.
  const std::string top = Line("/d/", "60,12288," + kDate + ",16,3,1");
  const std::string a = Line("/d/a.txt", "10,4096," + kDate + ",32,0,0");
  const std::string e = Line("/d/e/", "50,8192," + kDate + ",16,2,0");
  const std::string b = Line("/d/e/b.txt", "20,4096," + kDate + ",32,0,0");
  const std::string c = Line("/d/e/c.txt", "30,4096," + kDate + ",32,0,0");
  const std::string shown = "; the totals shown are the sums of its rows";
  const struct {
    const char* title;
    std::string text;
    std::vector<std::string> warnings;
    std::uint64_t shownSize;  // the total of "/d"
  } cases[] = {
      {"whole, in any order", kHeader + c + a + top + b + e, {}, 60},
      {"cut exactly at a line end", kHeader + top + a + e + b,
       {"the listing holds 1 file, 30 bytes and 4096 allocated bytes fewer below \"/d/e\" than its folder rows state" +
        shown},
       30},
      {"a file row removed whole", kHeader + top + e + b + c,
       {"the listing holds 1 file, 10 bytes and 4096 allocated bytes fewer below \"/d\" than its folder rows state" +
        shown},
       50},
      {"rows removed in two folders", kHeader + top + e + b,
       {"the listing holds 2 files, 40 bytes and 8192 allocated bytes fewer below \"/d\" than its folder rows state "
        "(and 1 other folder)" + shown},
       20},
      {"a folder row removed", kHeader + top + a + b + c,
       {"the listing holds 1 folder fewer below \"/d\" than its folder rows state" + shown,
        "the listing holds no row of the folder \"/d/e\", though it holds rows below it: shown without its date and "
        "attributes"},
       60},
      {"a folder's total that disagrees with correct rows", kHeader + top + a + Line("/d/e/", "45,8192," + kDate + ",16,2,0") + b + c,
       {"the listing holds 5 bytes more below \"/d/e\" than its folder rows state" + shown}, 60},
      {"a folder counting a folder too many", kHeader + Line("/d/", "60,12288," + kDate + ",16,3,2") + a + e + b + c,
       {"the listing holds 1 folder fewer below \"/d\" than its folder rows state" + shown}, 60},
      {"files only: nothing stated", kHeader + a + b, {}, 30},
      {"folders only, whole", kHeader + top + e, {}, 60},
      {"folders only, a folder row removed",
       kHeader + Line("/d/", "60,12288," + kDate + ",16,3,2") + Line("/d/e/f/", "5,4096," + kDate + ",16,1,0"),
       {"the listing holds 1 folder fewer below \"/d\" than its folder rows state",
        "the listing holds no row of the folder \"/d/e\", though it holds rows below it: shown without its date and "
        "attributes"},
       60},
      {"folders only, a folder holding more than it states", kHeader + Line("/d/", "40,12288," + kDate + ",16,3,1") + e,
       {"the listing holds 10 bytes more below \"/d\" than its folder rows state"}, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Import import = Load(c.text);
    ASSERT_TRUE(import.result);
    EXPECT_EQ(EnglishTexts(import.engine->Warnings), c.warnings);
    import.engine->CalculateDirSizes(true);
    const TMFT_RECORD* d = nullptr;
    for (const TMFT_RECORD* r : import.engine->FFileList)
      if (GetFullPathBytes(r) == "/d") d = r;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Value(d->SubFoldersTotSize), c.shownSize);
  }
}

// A row left out after its columns were read names its path as written, also one whose
// quotes the reader unquoted into the room its later quoted columns take again.
TEST(CsvImport, ARowLeftOutAfterItsColumnsNamesItsPath) {
  const std::string header = "File Name,Size,Allocated,Modified,Attributes,Files,Folders,ROOT,FOLDERNAME,FILENAME,"
                             "FILEEXT\r\n";
  const std::string folder = "\"/q \"\"x\"\"/\",0,0," + kDate + ",16,0,0,\"/\",\"\",\"q \"\"x\"\"\",\"\"\r\n";
  const std::string twin = "\"/q \"\"x\"\".\",0,0," + kDate + ",32,0,0,\"/\",\"\",\"q \"\"x\"\"\",\"\"\r\n";
  const std::string otherName = "\"/q \"\"x\"\"/a.txt\",1,1," + kDate + ",32,0,0,\"/\",\"q \"\"x\"\"\",\"b\",\"txt\"\r\n";
  for (const std::string& text : {header + folder + twin, header + folder + otherName}) {
    Import import = Load(text);
    ASSERT_TRUE(import.result);
    ASSERT_EQ(import.engine->Warnings.size(), 1u);
    EXPECT_NE(import.engine->Warnings[0].English().find("the path \"/q \"x\""), std::string::npos)
        << import.engine->Warnings[0].English();
  }
}

// A listing that says it is partial (PARTIAL, last on line 1) left rows out on purpose:
// its folder rows' totals stand as stated and nothing is told, while every folder without
// a row (its sums are what is listed) and every row its mark names shows lower bounds. Only more
// below a folder than it states is damage there. A listing of five or six columns states
// no count it does not hold.
TEST(CsvImport, APartialListingIsShownAsWhatItIs) {
  const std::string partial =
      "File Name,Size,Allocated,Modified,Attributes,Files,Folders,PARTIAL\r\n";
  // "/d/" holds a.txt and e/, which holds b.txt and c.txt.
  const std::string top = Line("/d/", "60,12288," + kDate + ",16,3,1");
  const std::string a = Line("/d/a.txt", "10,4096," + kDate + ",32,0,0");
  const std::string e = Line("/d/e/", "50,8192," + kDate + ",16,2,0");
  const std::string b = Line("/d/e/b.txt", "20,4096," + kDate + ",32,0,0");
  const std::string c = Line("/d/e/c.txt", "30,4096," + kDate + ",32,0,0");
  const struct {
    const char* title;
    std::string text;
    std::vector<std::string> warnings;
    std::uint64_t d, e;  // the totals shown
    std::int32_t dFiles;
    const char* lowerBounds;  // the folders marked, "/" first
  } cases[] = {
      {"cut at a depth", partial + top + a + e, {}, 60, 50, 3, "/"},
      {"a file filtered out", partial + top + a + e + b, {}, 60, 50, 3, "/"},
      {"a folder's row filtered out", partial + top + a + b + c, {}, 60, 50, 3, "/ /d/e"},
      {"folder rows filtered out", partial + a + b, {}, 30, 20, 2, "/ /d /d/e"},
      {"a folder the scan's cancel left unread",
       partial + Line("/d/", "10,4096," + kDate + ",16,1,1,lower bound") + a +
           Line("/d/e/", "0,0," + kDate + ",16,0,0,cancelled"),
       {}, 10, 0, 1, "/ /d /d/e"},
      {"more below a folder than it states", partial + Line("/d/", "40,12288," + kDate + ",16,3,1") + a + e + b + c,
       {"the listing holds 20 bytes more below \"/d\" than its folder rows state; the totals shown are the sums "
        "of its rows"},
       60, 50, 3, "/"},
      {"a word no export writes", partial + top + a + Line("/d/e/", "50,8192," + kDate + ",16,2,0,maybe") + b + c,
       {"the PARTIAL column holds \"maybe\", which no export writes"}, 60, 50, 3, "/ /d/e"},
      {"whole, in five columns", "File Name,Size,Allocated,Modified,Attributes\r\n" +
                                     Line("/d/", "60,12288," + kDate + ",16") + a + Line("/d/e/", "50,8192," + kDate + ",16") + b + c,
       {}, 60, 50, 3, ""},
      {"whole, in six columns", "File Name,Size,Allocated,Modified,Attributes,Files\r\n" +
                                    Line("/d/", "60,12288," + kDate + ",16,3") + a + Line("/d/e/", "50,8192," + kDate + ",16,2") + b + c,
       {}, 60, 50, 3, ""},
      // PARTIAL after every other title of a listing of five or six columns: its rows
      // end before the counts it lacks, and hold the column only where they say a word;
      // the sizes its folder rows state stand, and the counts it lacks are the rows'.
      {"partial, in five columns", "File Name,Size,Allocated,Modified,Attributes,PARTIAL\r\n" +
                                       Line("/d/", "60,12288," + kDate + ",16") + Line("/d/a.txt") +
                                       Line("/d/e/", "50,8192," + kDate + ",16,cancelled") + Line("/d/e/b.txt"),
       {}, 60, 50, 2, "/ /d /d/e"},
      {"partial, in six columns", "File Name,Size,Allocated,Modified,Attributes,Files,PARTIAL\r\n" +
                                      Line("/d/", "60,12288," + kDate + ",16,3") + Line("/d/a.txt") +
                                      Line("/d/e/", "50,8192," + kDate + ",16,2,lower bound") + Line("/d/e/b.txt"),
       {}, 60, 50, 3, "/ /d/e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Import import = Load(c.text);
    ASSERT_TRUE(import.result);
    ASSERT_EQ(import.engine->Warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i)
      EXPECT_NE(import.engine->Warnings[i].English().find(c.warnings[i]), std::string::npos)
          << import.engine->Warnings[i].English();
    import.engine->CalculateDirSizes(true);
    std::map<std::string, const TMFT_RECORD*> byPath;
    std::string lowerBounds;
    for (const TMFT_RECORD* r : import.engine->FFileList) {
      byPath[GetFullPathBytes(r)] = r;
      if (IsFolder(*r) && TotalsAreLowerBound(*r))
        lowerBounds += (lowerBounds.empty() ? "" : " ") + GetFullPathBytes(r);
    }
    ASSERT_TRUE(byPath.contains("/d") && byPath.contains("/d/e"));
    EXPECT_EQ(Value(byPath["/d"]->SubFoldersTotSize), c.d);
    EXPECT_EQ(Value(byPath["/d/e"]->SubFoldersTotSize), c.e);
    EXPECT_EQ(Value(byPath["/d"]->SubFoldersNumFiles), c.dFiles);
    EXPECT_EQ(lowerBounds, c.lowerBounds);
  }
  // The cancel's mark reads back as the scan left it: not read, cut short.
  Import cancelled = Load(partial + Line("/d/", "0,0," + kDate + ",16,0,1,lower bound") +
                          Line("/d/e/", "0,0," + kDate + ",16,0,0,cancelled"));
  ASSERT_TRUE(cancelled.result);
  const TMFT_RECORD& unread = *cancelled.engine->FFileList.back();
  EXPECT_TRUE(IsNotRead(unread) && IsCutShort(unread));
}

// The header says what each column is. Titles where the export puts them, or none the
// export writes, read by position; known titles (English or German) elsewhere read by
// title, never by position: sizes swapped, or the counts read as attributes, would change
// every row without a word. A header whose columns cannot be told apart is refused.
TEST(CsvImport, TheHeaderSaysWhichColumnIsWhich) {
  const std::string date = kDate;
  const struct {
    const char* title;
    std::string text;
    std::string values;  // of "/d/a.txt": size, allocated, attributes; empty when refused
  } cases[] = {
      {"the export's order", "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n" +
                                 Line("/d/a.txt", "10,4096," + date + ",32,0,0"),
       "10 4096 32"},
      {"size and allocated swapped", "File Name,Allocated,Size,Modified,Attributes,Files,Folders\r\n" +
                                         Line("/d/a.txt", "4096,10," + date + ",32,0,0"),
       "10 4096 32"},
      {"size and allocated swapped, in German",
       "Dateiname,Belegt,Gr\xC3\xB6\xC3\x9F" "e,Ge\xC3\xA4ndert,Attribute,Dateien,Ordner\r\n" +
           Line("/d/a.txt", "4096,10," + date + ",32,0,0"),
       "10 4096 32"},
      {"no attributes, with the split name columns",
       "File Name,Size,Allocated,Modified,Files,Folders,ROOT,FOLDERNAME,FILENAME,FILEEXT\r\n" +
           Line("/d/", "10,4096," + date + ",1,0,\"/\",\"\",\"d\",\"\"") +
           Line("/d/a.txt", "10,4096," + date + ",0,0,\"/\",\"d\",\"a\",\"txt\""),
       "10 4096 0"},
      {"a title twice", "File Name,Size,Size,Modified,Attributes,Files,Folders\r\n" +
                            Line("/d/a.txt", "10,4096," + date + ",32,0,0"),
       ""},
      {"the path not first", "Size,File Name,Allocated,Modified,Attributes,Files,Folders\r\n" +
                                 Line("/d/a.txt", "10,4096," + date + ",32,0,0"),
       ""},
      // PARTIAL where a row's attributes or its counts stand: a row's word there would
      // be read as a value.
      {"PARTIAL among a row's own columns", "File Name,Size,Allocated,Modified,PARTIAL\r\n" + Line("/d/a.txt"), ""},
      {"PARTIAL before other titles", "File Name,Size,Allocated,Modified,Attributes,PARTIAL,Folders\r\n" +
                                          Line("/d/a.txt", "10,4096," + date + ",32,0,0"),
       ""},
      {"a needed column moved away", "File Name,Attributes,Allocated,Modified,Files,Folders\r\n" +
                                         Line("/d/a.txt", "32,4096," + date + ",0,0"),
       ""},
      // A damaged title row over whole rows: two titles run together and a separator
      // doubled leave the counts' titles out of place, and reading by them would take the
      // files count for the folders count.
      {"titles run together, one empty", "File Name,Size,Allocated,Modified,Attributes;Files,Folders,\r\n" +
                                             Line("/d/a.txt", "10,4096," + date + ",32,0,0"),
       ""},
      {"a title the export never writes, columns moved",
       "File Name,Allocated,Size,Modified,Attributes,Owner,Files,Folders\r\n" +
           Line("/d/a.txt", "4096,10," + date + ",32,root,0,0"),
       ""},
      {"moved, with every column group the export adds",
       "File Name,Allocated,Size,Modified,Attributes,Files,Folders,MFTRECNO,MFTPARENTRECNO,LASTACCESSDATE,"
       "CREATEDDATE,FOLDERSIZE,FOLDERALLOCATED,PERCENTOFPARENT\r\n" +
           Line("/d/a.txt", "4096,10," + date + ",32,0,0,5,4," + date + "," + date + ",0,0,100.0"),
       "10 4096 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CsvFile file(c.text);
    TNTFS_FILES engine(TSlowSource{platform::DecodeFileName(file.Path())}, false);
    engine.ProcessMFTRecords(true);
    if (c.values.empty()) {
      EXPECT_TRUE(engine.WasError);
      const std::string error = engine.ErrorMEssage.English();
      EXPECT_NE(error.find("line 1: the first line names the columns in a way they cannot be read: "),
                std::string::npos)
          << error;
      continue;
    }
    ASSERT_FALSE(engine.WasError) << engine.ErrorMEssage.English();
    EXPECT_EQ(EnglishTexts(engine.Warnings), std::vector<std::string>{});
    const TMFT_RECORD& r = *engine.FFileList.back();
    EXPECT_EQ(std::to_string(Value(r.FileSize)) + " " + std::to_string(Value(r.AllocSize)) + " " +
                  std::to_string(Value(r.DOSAttrib)),
              c.values);
  }
}

// One path, one row: the same file or folder twice is told and left out, so its bytes
// count once; a listing made on Windows names the same path in any case. No folder holds
// a file and a folder of one name either: of a file row and a folder row of one path (in
// any case in a "\" listing), or a row below a file, the second is left out and told.
TEST(CsvImport, APathListedTwiceCountsOnce) {
  const std::string twice = "has a row before this one: this row is left out, so that its bytes count once";
  const std::string otherKind = "no folder holds a file and a folder of one name";
  const std::string folder = "0,0," + kDate + ",16,0,0";
  const struct {
    const char* title;
    std::string text;
    const char* shape;
    std::uint64_t total;
    const std::string& told;
  } cases[] = {
      {"a file twice", kHeader + Line("/d/a.txt") + Line("/d/b.txt") + Line("/d/a.txt"), "/:5<0/ d:6<5/ a.txt:7<6 b.txt:8<6 ", 20, twice},
      {"a folder twice", kHeader + Line("/d/", "10,4096," + kDate + ",16,1,0") + Line("/d/a.txt") +
                             Line("/d/", "10,4096," + kDate + ",16,1,0"),
       "/:5<0/ d:6<5/ a.txt:7<6 ", 10, twice},
      {"a Windows file twice, in other case", kHeader + Line("C:\\d\\a.txt") + Line("C:\\D\\A.TXT"),
       "C::5<0/ d:6<5/ a.txt:7<6 ", 10, twice},
      {"a file, then a folder of its path", kHeader + Line("/d/a") + Line("/d/a/", folder), "/:5<0/ d:6<5/ a:7<6 ", 10,
       otherKind},
      {"a folder, then a file of its path", kHeader + Line("/d/a/", folder) + Line("/d/a"), "/:5<0/ d:6<5/ a:7<6/ ", 0,
       otherKind},
      {"a folder made from a path, then a file of its path", kHeader + Line("/d/a/b.txt") + Line("/d/a"),
       "/:5<0/ d:6<5/ a:7<6/ b.txt:8<7 ", 10, otherKind},
      {"a Windows file, then a folder of its path in other case", kHeader + Line("C:\\d\\a.txt") +
                                                                     Line("C:\\D\\A.TXT\\", folder),
       "C::5<0/ d:6<5/ a.txt:7<6 ", 10, otherKind},
      {"a file, then a row below it", kHeader + Line("/d/a") + Line("/d/a/b.txt"), "/:5<0/ d:6<5/ a:7<6 ", 10,
       otherKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Import import = Load(c.text);
    ASSERT_TRUE(import.result);
    EXPECT_EQ(Shape(*import.engine), c.shape);
    ASSERT_EQ(import.engine->Warnings.size(), 1u);
    EXPECT_NE(import.engine->Warnings[0].English().find(c.told), std::string::npos)
        << import.engine->Warnings[0].English();
    EXPECT_EQ(Internals(*import.engine).Slow().Csv.Lines.rowsLeftOut, 1u);
    import.engine->CalculateDirSizes(true);
    EXPECT_EQ(Value(import.engine->FFileList[0]->SubFoldersTotSize), c.total);
  }
}

// Every change the mutator makes to a listing the export wrote, whole or partial, keeps
// the rules the mutator checks (CsvMutator.h, Breach): every row read or counted, its
// marks kept, nothing invented, the lines adding up, nothing silent.
TEST(CsvImport, EveryRowOfAMutatedListingIsReadOrCounted) {
  for (const std::string* listing : {&csvtest::kExportedListing, &csvtest::kPartialListing}) {
    const csvtest::TListingMutator mutator(*listing);
    ASSERT_GT(mutator.Rows().size(), 9u);
    const CsvFile file("");
    const csvtest::TImported clean = csvtest::ImportListing(mutator.Listing(), file.Path());
    ASSERT_FALSE(clean.told);
    for (std::size_t i = 0; i < mutator.Count(); ++i) {
      EXPECT_EQ(csvtest::Breach(mutator, clean, mutator.Mutation(i), file.Path()), "");
    }
  }
}

// Whole rows removed, repeated, reordered, the file cut at a line end, columns
// reordered with their titles, and the listing's row kinds changed (a file row of a
// folder row's path, the PARTIAL title removed or doubled), one at a time and
// up to three together, in a whole listing and a partial one: every row read back or
// told, nothing invented, rows or columns in another order telling nothing. The table it
// prints counts, by the kind of the first change, the listings that were told, the ones
// read back unchanged, and the silent ones (none may be).
TEST(CsvImport, WholeRowChangesAreToldOrChangeNothing) {
  using csvtest::EChangeKind;
  constexpr EChangeKind kRowKinds[] = {EChangeKind::RowRemoved,    EChangeKind::RowRepeated,
                                       EChangeKind::RowsReordered, EChangeKind::CutAtLineEnd,
                                       EChangeKind::ColumnsReordered, EChangeKind::KindTwin,
                                       EChangeKind::PartialTitle};
  struct Tally {
    std::size_t cases = 0, told = 0, unchanged = 0, silent = 0;
  };
  std::map<std::string, Tally> table;
  std::mt19937 random(59);
  for (const std::string* listing : {&csvtest::kExportedListing, &csvtest::kPartialListing}) {
    const csvtest::TListingMutator mutator(*listing);
    const CsvFile file("");
    const csvtest::TImported clean = csvtest::ImportListing(mutator.Listing(), file.Path());
    const std::string of = listing == &csvtest::kPartialListing ? " (partial)" : "";
    const auto check = [&](const csvtest::TMutation& mutation, const std::string& kind) {
      csvtest::TFindings found;
      const std::string breach = csvtest::Breach(mutator, clean, mutation, file.Path(), &found);
      EXPECT_EQ(breach, "");
      Tally& tally = table[kind + of];
      ++tally.cases;
      tally.told += found.told ? 1 : 0;
      tally.unchanged += found.Unchanged() ? 1 : 0;
      tally.silent += breach.empty() ? 0 : 1;
    };
    for (std::size_t i = 0; i < mutator.Count(); ++i) {
      const csvtest::TMutation mutation = mutator.Mutation(i);
      if (std::ranges::find(kRowKinds, mutation.kind) != std::end(kRowKinds))
        check(mutation, std::string(csvtest::KindName(mutation.kind)));
    }
    for (int round = 0; round < 600; ++round) {
      std::vector<std::uint8_t> choice;
      for (int change = 0; change < 3; ++change) {
        const auto kind = std::ranges::find(csvtest::kChangeKinds, kRowKinds[random() % std::size(kRowKinds)]);
        choice.push_back(static_cast<std::uint8_t>(kind - std::begin(csvtest::kChangeKinds)));
        choice.push_back(static_cast<std::uint8_t>(random()));
        choice.push_back(static_cast<std::uint8_t>(random()));
      }
      check(mutator.MutationFrom(choice), "up to three together");
    }
  }
  std::printf("%-32s %6s %6s %10s %7s\n", "kind", "cases", "told", "unchanged", "silent");
  for (const auto& [kind, tally] : table)
    std::printf("%-32s %6zu %6zu %10zu %7zu\n", kind.c_str(), tally.cases, tally.told, tally.unchanged, tally.silent);
}

// Mutated exports never crash the import; whatever it accepts hangs together.
TEST(CsvImport, SurvivesMutatedFiles) {
  const std::string seed = "\xEF\xBB\xBF" + kHeader + Line("C:\\", "0,0," + kDate + ",16,2,1") +
                           Line("C:\\a\\", "10,04096," + kDate + ",16,1,0") + Line("C:\\a\\x \"\"y\"\".txt") +
                           Line("/l/b\nc", "1,1," + kDate + ",1") + Line("\\\\s\\h\\f");
  std::mt19937 random(2024);
  for (int round = 0; round < 1500; ++round) {
    std::string text = seed;
    for (int e = 0, edits = 1 + static_cast<int>(random() % 6); e < edits; ++e) {
      const std::size_t at = text.empty() ? 0 : random() % text.size();
      switch (random() % 4) {
        case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, "\"\r\n,\\/:"[random() % 7]); break;
        case 2: if (!text.empty()) text.erase(at, 1 + random() % 12); break;
        case 3: text.resize(at); break;
      }
    }
    Import import = Load(text);
    for (const TMFT_RECORD* r : import.engine->FFileList) {
      ASSERT_NE(r, nullptr);
      if (r->ParentMFTRec) {
        ASSERT_TRUE(IsFolder(*r->ParentMFTRec));
      }
    }
    import.engine->CalculateDirSizes(true);
  }
}


}  // namespace
}  // namespace veltrum::scan
