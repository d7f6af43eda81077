// Byte counts, counts and percentages under a comma-grouping and a dot-grouping locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow::formatting {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

struct SizeCase {
  TDisplayUnit unit;
  int decimals;
  std::uint64_t bytes;
  const char* english;
  const char* german;
};

TEST(FormatSize, EveryUnitUnderBothLocales) {
  constexpr std::uint64_t kTB = 1ull << 40;
  const SizeCase cases[] = {
      {TDisplayUnit::Dynamic, 1, 0, "0", "0"},
      {TDisplayUnit::Dynamic, 1, 1, "1 bytes", "1 bytes"},
      {TDisplayUnit::Dynamic, 1, 1023, "1,023 bytes", "1.023 bytes"},
      {TDisplayUnit::Dynamic, 1, 1024, "1.0 KB", "1,0 KB"},
      {TDisplayUnit::Dynamic, 1, 1048575, "1,024.0 KB", "1.024,0 KB"},
      {TDisplayUnit::Dynamic, 1, 1048576, "1.0 MB", "1,0 MB"},
      {TDisplayUnit::Dynamic, 1, 1ull << 30, "1.0 GB", "1,0 GB"},
      {TDisplayUnit::Dynamic, 1, kTB, "1.0 TB", "1,0 TB"},
      // The top bit set is still a positive count: about 16,777,216 TB.
      {TDisplayUnit::Dynamic, 1, std::numeric_limits<std::uint64_t>::max(), "16,777,216.0 TB", "16.777.216,0 TB"},
      {TDisplayUnit::Dynamic, 0, 1740, "2 KB", "2 KB"},  // the number format rounds
      {TDisplayUnit::Dynamic, 4, 1536, "1.5000 KB", "1,5000 KB"},
      {TDisplayUnit::Bytes, 1, 123456, "123,456", "123.456"},
      {TDisplayUnit::Bytes, 1, 0, "0", "0"},
      {TDisplayUnit::KB, 1, 512, "0.5 KB", "0,5 KB"},
      {TDisplayUnit::KB, 1, 0, "0.0 KB", "0,0 KB"},
      {TDisplayUnit::KB, 0, 5 * kTB, "5,368,709,120 KB", "5.368.709.120 KB"},
      {TDisplayUnit::MB, 2, 1048576 * 3 / 2, "1.50 MB", "1,50 MB"},
      {TDisplayUnit::GB, 1, 1024, "0.0 GB", "0,0 GB"},
      {TDisplayUnit::TB, 1, 3 * kTB, "3.0 TB", "3,0 TB"},
  };
  for (const SizeCase& c : cases) {
    const TSizeFormat format{c.unit, c.decimals};
    EXPECT_EQ(FormatSize(c.bytes, format, kEnglish), QString::fromUtf8(c.english)) << c.bytes;
    EXPECT_EQ(FormatSize(c.bytes, format, kGerman), QString::fromUtf8(c.german)) << c.bytes;
  }
}

TEST(FormatSize, GroupsEvenWhenTheLocaleOmitsGrouping) {
  QLocale ungrouped = kEnglish;
  ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
  EXPECT_EQ(FormatSize(1048575, {}, ungrouped), "1,024.0 KB");
}

TEST(SharedFormats, CountsPercentagesAndStoredDecimals) {
  EXPECT_EQ(FormatCount(1234567, kEnglish), "1,234,567");
  EXPECT_EQ(FormatCount(1234567, kGerman), "1.234.567");
  EXPECT_EQ(FormatPercent(12.25f, kEnglish), "12.3 %");  // a half rounds up
  EXPECT_EQ(FormatPercent(1234.56f, kGerman), "1234,6 %");
  EXPECT_EQ(FormatPercent(0, kEnglish), "0.0 %");
  for (const auto& [stored, used] : {std::pair{0, 0}, {4, 4}, {-1, 1}, {5, 1}, {7, 1}, {2, 2}}) {
    EXPECT_EQ(TreeDecimalsFromSetting(stored), used) << stored;
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::formatting
