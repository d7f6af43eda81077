// The device scanner over the libmtp backend, the library replaced by a fake of its
// C functions (FakeLibmtp.cpp).
#include <gtest/gtest.h>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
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

// What the scan tells of a phone that fails is in the reader's language, the library's
// own words inside it as the library gave them.
TEST(MtpScanner, ItsFailuresAreToldInTheChosenLanguage) {
  Fake().Objects = {{3, 0, testing::kReadableStorage, "DCIM", 0, 1700000000, true},
                    {4, 3, testing::kReadableStorage, "c.jpg", 2000, 1700000000, false}};
  const struct {
    int storageResult;
    std::vector<std::uint32_t> failingFolders;
    std::u16string source;
    std::string english, german;
  } cases[] = {
      {-1, {}, u"Phone", "The portable device failed: Cannot list the storages: the SD card did not answer",
       "Das Mobilgerät meldete einen Fehler: Die Speicher des Geräts können nicht aufgelistet werden: the SD card did "
       "not answer"},
      {0, {3}, u"Phone\\Internal\\DCIM",
       "The portable device failed: Cannot list the folder: the folder could not be listed",
       "Das Mobilgerät meldete einen Fehler: Der Ordner kann nicht aufgelistet werden: the folder could not be listed"},
  };
  l10n::InitLocalisation({"", QStringLiteral(VELTRUM_LOCALE_DIR)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    Fake().StorageResult = c.storageResult;
    Fake().FailingFolders = c.failingFolders;
    TNTFS_FILES engine(TSlowSource{c.source, platform::SystemPortableDevices()}, false);
    platform::TMessageText told;
    try {
      engine.ProcessMFTRecords(true);
    } catch (const EScanError& e) {
      told = e.Message();
    }
    l10n::SwitchLanguage(QStringLiteral("en"));
    EXPECT_EQ(l10n::TranslateMessage(told).toStdString(), c.english);
    l10n::SwitchLanguage(QStringLiteral("de"));
    EXPECT_EQ(l10n::TranslateMessage(told).toStdString(), c.german);
  }
  l10n::FinishLocalisation();
  Fake().StorageResult = 0;
  Fake().FailingFolders.clear();
}

}  // namespace
}  // namespace veltrum::scan
