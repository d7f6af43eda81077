// The upper-case table: the default, and "upcase.dat" from an injected folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "scan/MftRecord.h"
#include "scan/UpcaseTable.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::scan {
namespace {

class UpcaseFolder : public ::testing::Test {
 protected:
  void TearDown() override { InitDefaultUpcaseTable(); }
  // A table in $UpCase layout that also folds é to É, cut or padded to size bytes.
  void WriteTable(std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    for (std::size_t unit = 0; unit < kUpcaseTableUnits && 2 * unit + 1 < size; ++unit) {
      std::uint16_t upper = static_cast<std::uint16_t>(unit);
      if (unit >= 'a' && unit <= 'z') upper = static_cast<std::uint16_t>(unit - 32);
      if (unit == 0xE9) upper = 0xC9;
      bytes[2 * unit] = static_cast<std::uint8_t>(upper);
      bytes[2 * unit + 1] = static_cast<std::uint8_t>(upper >> 8);
    }
    veltrum::testing::WriteFile(folder / "upcase.dat",
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  const veltrum::testing::TempFolder temp;
  const std::filesystem::path folder = temp.Path();
};

TEST_F(UpcaseFolder, DefaultMapsOnlyAsciiLetters) {
  InitDefaultUpcaseTable();
  EXPECT_EQ(UpcaseTable[u'a'], u'A');
  EXPECT_EQ(UpcaseTable[u'z'], u'Z');
  EXPECT_EQ(UpcaseTable[u'{'], u'{');
  EXPECT_EQ(UpcaseTable[u'`'], u'`');
  EXPECT_EQ(UpcaseTable[0xE9], 0xE9);
  EXPECT_EQ(UpcaseTable[0xFFFF], 0xFFFF);
}

TEST_F(UpcaseFolder, FileOfExactSizeIsLoaded) {
  WriteTable(kUpcaseTableBytes);
  EXPECT_TRUE(LoadUpcaseTable(folder.string()));
  EXPECT_EQ(CompareNamesUpcase(u"caf\u00e9", u"CAF\u00c9"), 0);
}

TEST_F(UpcaseFolder, FileOfAnotherSizeOrMissingGivesTheDefault) {
  for (const std::size_t size : {kUpcaseTableBytes - 1, kUpcaseTableBytes + 1, std::size_t{0}}) {
    WriteTable(kUpcaseTableBytes);
    ASSERT_TRUE(LoadUpcaseTable(folder.string()));
    WriteTable(size);
    EXPECT_FALSE(LoadUpcaseTable(folder.string())) << size;
    EXPECT_NE(CompareNamesUpcase(u"\u00e9", u"\u00c9"), 0) << size;
    EXPECT_EQ(CompareNamesUpcase(u"abc", u"ABC"), 0) << size;
  }
  std::filesystem::remove(folder / "upcase.dat");
  EXPECT_FALSE(LoadUpcaseTable(folder.string()));
  std::filesystem::create_directory(folder / "upcase.dat");  // not a file
  EXPECT_FALSE(LoadUpcaseTable(folder.string()));
}

TEST_F(UpcaseFolder, BytesAreLittleEndian) {
  std::vector<std::uint8_t> bytes(kUpcaseTableBytes);
  for (std::size_t unit = 0; unit < kUpcaseTableUnits; ++unit) {
    bytes[2 * unit] = static_cast<std::uint8_t>(unit);
    bytes[2 * unit + 1] = static_cast<std::uint8_t>(unit >> 8);
  }
  bytes[2 * 0x0101] = 0x00;  // U+0101 folds to U+0100
  ASSERT_TRUE(SetUpcaseTableFromBytes(bytes));
  EXPECT_EQ(UpcaseTable[0x0101], 0x0100);
  EXPECT_EQ(UpcaseTable[u'a'], u'a');
  EXPECT_FALSE(SetUpcaseTableFromBytes(std::span(bytes).first(100)));
}

#ifdef VELTRUM_UPCASE_FOLDER
TEST_F(UpcaseFolder, GeneratedTableFoldsBeyondAscii) {
  ASSERT_TRUE(LoadUpcaseTable(VELTRUM_UPCASE_FOLDER));
  struct Case {
    char16_t unit, upper;
  };
  const Case cases[] = {
      {u'a', u'A'}, {u'Z', u'Z'}, {u'1', u'1'},
      {u'\u00e9', u'\u00c9'},  // é
      {u'\u00df', u'\u00df'},  // ß has no one-unit upper case
      {u'\u03c3', u'\u03a3'},  // σ
      {u'\u0436', u'\u0416'},  // ж
      {u'\uff41', u'\uff21'},  // fullwidth a
      {u'\xD800', u'\xD800'}, {u'\xDCFF', u'\xDCFF'},  // surrogates, escaped bytes among them
  };
  for (const Case& c : cases) EXPECT_EQ(UpcaseTable[c.unit], c.upper) << static_cast<int>(c.unit);
  EXPECT_EQ(CompareNamesUpcase(u"\u0416\u0443\u0440\u043d\u0430\u043b", u"\u0436\u0443\u0440\u043d\u0430\u043b"), 0);
}
#endif

}  // namespace
}  // namespace veltrum::scan
