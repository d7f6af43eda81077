// What a listing tells a delete of the item it names: a listing knows no file's id, so
// a file is known by its size and time, and the selected folder by its time, the way
// the check before the delete's question compares them; below that folder, what the
// listing holds is all a delete may remove.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pure/FileNames.h"
#include "platform/removal/SeenFolder.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

constexpr double kListedSeconds = 1620043200;  // 2021/05/03 12:00:00 UTC, as the rows say

const TMFT_RECORD* ByPath(const TNTFS_FILES& engine, const std::string& path) {
  for (const TMFT_RECORD* record : engine.FFileList) {
    if (GetFullPathBytes(record) == path) return record;
  }
  return nullptr;
}

TEST(ListingSeenPath, TheSelectedFolderIsKnownByItsTimeAndNoStepIs) {
  testing::TempFolder temp;
  const std::string header = "\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n";
  const std::string folderRow = ",10,4096,2021/05/03 12:00:00,16,1,1\r\n";
  const std::string fileRow = ",10,4096,2021/05/03 12:00:00,32,0,0\r\n";
  testing::WriteFile(temp / "listing.csv",
                     header + "\"/d/\"" + folderRow + "\"/d/e/\"" + folderRow + "\"/d/e/f.txt\"" + fileRow);
  TNTFS_FILES engine;
  Internals(engine).Slow();
  ASSERT_TRUE(engine.LoadFromCSV(platform::DecodeFileName(temp / "listing.csv")));
  engine.CalculateDirSizes(true);  // as the scan's thread does once the listing is read
  const TFinishedScan scan(engine);

  const platform::SeenPath folder = scan.SeenPathTo(ByPath(engine, "/d/e"));
  ASSERT_EQ(platform::TextOf(folder), "/d/e");
  for (std::size_t step = 0; step + 1 < folder.size(); ++step) EXPECT_FALSE(folder[step].hasSizeAndTime) << step;
  EXPECT_FALSE(folder.back().id.has_value());
  EXPECT_TRUE(folder.back().hasSizeAndTime);
  EXPECT_DOUBLE_EQ(folder.back().modifiedSeconds, kListedSeconds);

  const platform::SeenPath file = scan.SeenPathTo(ByPath(engine, "/d/e/f.txt"));
  ASSERT_EQ(platform::TextOf(file), "/d/e/f.txt");
  EXPECT_FALSE(file[file.size() - 2].hasSizeAndTime);
  EXPECT_TRUE(file.back().hasSizeAndTime);
  EXPECT_EQ(file.back().size, 10u);
  EXPECT_DOUBLE_EQ(file.back().modifiedSeconds, kListedSeconds);

  // What the listing holds below a selected folder: a folder by its time too, as the
  // selected one, a file by its size and time.
  const platform::SeenPath top = scan.SeenPathTo(ByPath(engine, "/d"));
  ASSERT_TRUE(top.back().inside);
  const std::vector<platform::SeenItem> inTop = top.back().inside->Entries();
  ASSERT_EQ(inTop.size(), 1u);
  EXPECT_EQ(inTop[0].name, "e");
  EXPECT_EQ(inTop[0].kind, platform::SeenKind::Folder);
  EXPECT_FALSE(inTop[0].id.has_value());
  EXPECT_TRUE(inTop[0].hasSizeAndTime);
  EXPECT_DOUBLE_EQ(inTop[0].modifiedSeconds, kListedSeconds);
  ASSERT_TRUE(inTop[0].inside);
  const std::vector<platform::SeenItem> inE = inTop[0].inside->Entries();
  ASSERT_EQ(inE.size(), 1u);
  EXPECT_EQ(inE[0].name, "f.txt");
  EXPECT_EQ(inE[0].kind, platform::SeenKind::File);
  EXPECT_TRUE(inE[0].hasSizeAndTime);
  EXPECT_EQ(inE[0].size, 10u);
  EXPECT_DOUBLE_EQ(inE[0].modifiedSeconds, kListedSeconds);
  EXPECT_FALSE(inE[0].inside);
}

}  // namespace
}  // namespace veltrum::scan
