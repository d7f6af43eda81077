// A record without a date (day 0: a folder the re-import made above a listing, a device
// file that told none) is exported as every other date, day 0 in local time, so that a
// reader taking the date's digits at their fixed places reads its row; the program's own
// re-import reads that moment back as no date, in every zone.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/support/ScopedTimeZone.h"

namespace veltrum::mainwindow::exports {
namespace {

using scan::testing::ScopedTimeZone;
using testing::TempFolder;

// A data row as a reader that keeps to the format's contract to the letter sees it.
struct FixedPlacesRow {
  std::string Path;
  std::string Date;
};

// Reads as such a reader does: line 1 is skipped, a line with a quote from its second
// character on is a row, its path runs from the second character to that quote, the
// size starts two characters after it, and the date (the fourth column) has its digits
// at fixed places: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19.
// A date whose digits are missing or form no valid date and time fails the import,
// which stops at that line. The rows read; false when the import failed.
bool ReadAtFixedPlaces(const std::string& csv, std::vector<FixedPlacesRow>& rows) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t quote = line.size() > 1 ? line.find('"', 1) : std::string::npos;
    if (quote == std::string::npos) continue;
    std::size_t at = quote + 2;
    for (int column = 2; column < 4; ++column) at = line.find(',', at) + 1;
    const std::string date = line.substr(at, line.find(',', at) - at);
    const auto number = [&](std::size_t first, std::size_t count) {
      if (date.size() < first - 1 + count) return -1;
      int value = 0;
      for (std::size_t i = first - 1; i < first - 1 + count; ++i) {
        if (date[i] < '0' || date[i] > '9') return -1;
        value = value * 10 + (date[i] - '0');
      }
      return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(number(1, 4)),
                                          std::chrono::month(static_cast<unsigned>(number(6, 2))),
                                          std::chrono::day(static_cast<unsigned>(number(9, 2)))};
    const int hour = number(12, 2), minute = number(15, 2), second = number(18, 2);
    if (!day.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    rows.push_back({line.substr(1, quote - 1), date});
  }
  return true;
}

// Day 0 in the zone's local time, and back. The zones lie east and west of UTC (where
// day 0 is 1899-12-29), on whole hours and not: offsets of 1899 had minutes and
// seconds. The named zones need the system's zone data; without it they read as UTC.
TEST(DatelessRow, IsDayZeroInLocalTimeAndReadsBackAsNoDate) {
  struct Case {
    const char* zone;
    const char* written;  // the dateless rows' date; empty: as the zone data says
  };
  const Case cases[] = {
      {"UTC0", "1899/12/30 00:00:00"},
      {"JST-9", "1899/12/30 09:00:00"},
      {"EST5", "1899/12/29 19:00:00"},
      {"<-0330>3:30", "1899/12/29 20:30:00"},
      {"LMT-0:19:32", "1899/12/30 00:19:32"},
      {"Europe/Berlin", ""},
      {"America/New_York", ""},
      {"Asia/Kolkata", ""},
      {"Pacific/Kiritimati", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const ScopedTimeZone zone(c.zone);
    testing::RecordStore store;
    scan::PMFT_RECORD top = store.Folder(nullptr, u"/top");
    store.File(top, u"dated.txt", 20, 4096);
    store.File(top, u"undated.txt", 10, 4096, 0);
    store.Folder(top, u"undated", 0);
    store.Finish();
    TempFolder folder;
    testing::ExportFolderTree(*store.engine, folder / "first.csv");

    // Read back, "/" above the listing has no date either; exported again, its row
    // reads as the others do.
    const auto imported = testing::ImportCsv(folder / "first.csv");
    EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front().English();
    for (const scan::TMFT_RECORD* record : imported->FFileList) {
      const std::string path = scan::GetFullPathBytes(record);
      const double expected = path == "/top/dated.txt" || path == "/top" ? 45000.5 : 0.0;
      EXPECT_EQ(record->ModifiedDate, expected) << path;
    }
    std::vector<FixedPlacesRow> rows;
    ASSERT_TRUE(ReadAtFixedPlaces(testing::ExportFolderTree(*imported, folder / "again.csv"), rows));
    ASSERT_EQ(rows.size(), 5u);
    const std::string dayZero = rows[0].Date;
    for (const FixedPlacesRow& row : rows) {
      const bool dated = row.Path == "/top/dated.txt" || row.Path == "/top/";
      EXPECT_EQ(row.Date == dayZero, !dated) << row.Path << " " << row.Date;
    }
    EXPECT_EQ(rows[0].Path, "/");
    if (*c.written) {
      EXPECT_EQ(dayZero, c.written);
    }
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
