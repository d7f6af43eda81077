// The device scanner over the libmtp backend, the library replaced by a fake of its
// C functions (FakeLibmtp.cpp).
#include <gtest/gtest.h>

#include "platform/PortableDevices.h"
#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/mtp/FakeLibmtp.h"

namespace veltrum::scan {
namespace {

using testing::Fake;

// A storage list that comes back partial (libmtp's 1: one of two storages did not
// answer) is read with the storage it holds; it once failed the whole scan.
TEST(MtpScanner, APartialStorageListIsReadWithTheStoragesItHolds) {
  Fake().Objects = {{1, 0, testing::kReadableStorage, "a.jpg", 1000, 1700000000, false},
                    {2, 0, testing::kReadableStorage, "b.txt", 500, 1700000000, false},
                    {3, 0, testing::kReadableStorage, "DCIM", 0, 1700000000, true},
                    {4, 3, testing::kReadableStorage, "c.jpg", 2000, 1700000000, false}};
  for (const int result : {0, 1}) {
    Fake().StorageResult = result;
    TNTFS_FILES engine(TSlowSource{u"Phone", platform::SystemPortableDevices()}, false);
    engine.ProcessMFTRecords(true);
    ASSERT_FALSE(engine.WasError) << result << ": " << engine.ErrorMEssage.English();
    engine.CalculateDirSizes(true);
    const TMFT_RECORD& root = *engine.FFileList.front();
    EXPECT_EQ(RecordName(root), u"Phone") << result;
    EXPECT_EQ(std::uint64_t(root.SubFoldersTotSize), 3500u) << result;
    EXPECT_EQ(std::int32_t(root.SubFoldersNumFiles), 3) << result;
  }
  Fake().StorageResult = -1;  // no storage could be asked: a failure
  TNTFS_FILES failed(TSlowSource{u"Phone", platform::SystemPortableDevices()}, false);
  bool refused = false;
  try {
    failed.ProcessMFTRecords(true);
    refused = failed.WasError;
  } catch (const std::exception&) {
    refused = true;
  }
  EXPECT_TRUE(refused);
}

// A folder the phone will not list is marked unread and the rest is read; the scan is
// no failure.
TEST(MtpScanner, AFolderThePhoneWillNotListIsMarkedUnread) {
  Fake().StorageResult = 0;
  Fake().Objects = {{1, 0, testing::kReadableStorage, "a.jpg", 1000, 1700000000, false},
                    {3, 0, testing::kReadableStorage, "DCIM", 0, 1700000000, true},
                    {4, 3, testing::kReadableStorage, "c.jpg", 2000, 1700000000, false},
                    {5, 0, testing::kReadableStorage, "Music", 0, 1700000000, true},
                    {6, 5, testing::kReadableStorage, "d.mp3", 300, 1700000000, false}};
  Fake().FailingFolders = {3};
  TNTFS_FILES engine(TSlowSource{u"Phone", platform::SystemPortableDevices()}, false);
  engine.ProcessMFTRecords(true);
  Fake().FailingFolders.clear();
  ASSERT_FALSE(engine.WasError) << engine.ErrorMEssage.English();
  engine.CalculateDirSizes(true);
  const TMFT_RECORD& root = *engine.FFileList.front();
  EXPECT_EQ(std::uint64_t(root.SubFoldersTotSize), 1300u);
  EXPECT_TRUE(TotalsAreLowerBound(root));
  ASSERT_EQ(engine.UnreadFolders.size(), 1u);
  EXPECT_TRUE(engine.UnreadFolders[0].ends_with(u"/DCIM")) << platform::EncodeFileName(engine.UnreadFolders[0]);
}

}  // namespace
}  // namespace veltrum::scan
