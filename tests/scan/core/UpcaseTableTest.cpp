// The upper-case table: the default, and "upcase.dat" from an injected folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "scan/MftRecord.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan {
namespace {

class UpcaseFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("veltrum-upcase-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    InitDefaultUpcaseTable();
  }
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
    std::ofstream(folder / "upcase.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path folder;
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

}  // namespace
}  // namespace veltrum::scan
