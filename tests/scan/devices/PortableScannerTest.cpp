// The portable-device scanner over folder devices and memory devices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "platform/FolderPortableDevices.h"
#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/devices/MemoryDevices.h"
#include "tests/scan/dirscan/TestTree.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

namespace keys = platform::portable_keys;
using testing::MemoryDevice;
using testing::MemoryDevices;

template <typename T>
T Value(T value) {  // packed fields by value
  return value;
}

std::unique_ptr<TNTFS_FILES> Scan(const std::u16string& source, std::shared_ptr<platform::PortableDeviceBackend> devices,
                                  TNFTS_OnProgress progress = {}) {
  auto engine = std::make_unique<TNTFS_FILES>(TSlowSource{source, std::move(devices)}, false);
  engine->OnProgress = std::move(progress);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

std::string ErrorOf(const std::u16string& source, std::shared_ptr<platform::PortableDeviceBackend> devices) {
  try {
    Scan(source, std::move(devices));
  } catch (const EScanError& e) {
    return e.what();
  }
  return "no error";
}

// What the failed scan tells, to be put into words.
platform::TMessageText FailureOf(const std::u16string& source, std::shared_ptr<platform::PortableDeviceBackend> devices) {
  try {
    Scan(source, std::move(devices));
  } catch (const EScanError& e) {
    return e.Message();
  }
  return {};
}

std::u16string NameOf(const TMFT_RECORD& record) { return std::u16string(record.Filename, record.FilenameLen); }

// Everything both scanners must agree on, after the totals (a device reports no size
// for a folder, a file system does).
std::string Describe(const TMFT_RECORD& r) {
  const std::uint64_t size = IsFolder(r) ? 0 : r.FileSize;
  return std::to_string(r.RecNo) + " " + std::to_string(r.ParentRec) + " " + std::to_string(r.FileRecFlags) + " " +
         platform::EncodeFileName(NameOf(r)) + " " + std::to_string(size) + " " +
         std::to_string(Value(r.ModifiedDate)) + " " + std::to_string(r.SubFoldersTotSize) + " " +
         std::to_string(r.SubFoldersNumFiles) + " " + std::to_string(r.SubFoldersNumDirs);
}

class FolderDeviceScan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new testing::TempFolder();
    // Two storages, 2 x 10 x 10 folders, 3000 files of varied sizes.
    int n = 0;
    testing::MakeFolder(root_->Path(), "phone");
    for (int s = 1; s <= 2; ++s) {
      const std::string storage = "phone/Storage" + std::to_string(s);
      testing::MakeFolder(root_->Path(), storage);
      for (int a = 0; a < 10; ++a) {
        testing::MakeFolder(root_->Path(), storage + "/f" + std::to_string(a));
        for (int b = 0; b < 10; ++b) {
          const std::string folder = storage + "/f" + std::to_string(a) + "/g" + std::to_string(b);
          testing::MakeFolder(root_->Path(), folder);
          for (int f = 0; f < 15; ++f) testing::WriteFileOfSize(*root_ / folder + "/x" + std::to_string(f), ++n % 700);
        }
      }
    }
    testing::WriteFileOfSize(*root_ / "phone/loose.txt", 10);
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  std::shared_ptr<platform::FolderPortableDevices> Devices(bool refuseFirst = false) {
    return std::make_shared<platform::FolderPortableDevices>(std::vector<platform::FolderDevice>{
        {u"busy", u"Other", root_->Path() + "/phone", u"", u"", refuseFirst},
        {u"cam", u"Cam", root_->Path() + "/phone"}});
  }
  static testing::TempFolder* root_;
};
testing::TempFolder* FolderDeviceScan::root_ = nullptr;

TEST_F(FolderDeviceScan, GivesTheRecordsOfTheFolderScanner) {
  auto devices = Devices();
  auto device = Scan(u"Cam", devices);
  auto folder = Scan(platform::DecodeFileName(root_->Path() + "/phone"), devices);
  ASSERT_GT(device->FFileList.size(), 3200u);
  ASSERT_EQ(device->FFileList.size(), folder->FFileList.size());
  for (std::size_t i = 1; i < device->FFileList.size(); ++i) {
    ASSERT_EQ(Describe(*device->FFileList[i]), Describe(*folder->FFileList[i])) << i;
  }
  const TMFT_RECORD& root = *device->FFileList[0];
  EXPECT_EQ(NameOf(root), u"Cam");
  EXPECT_EQ(Value(root.SubFoldersTotSize), Value(folder->FFileList[0]->SubFoldersTotSize));
  EXPECT_EQ(device->MTPFriendlyName(), u"Cam");
  EXPECT_EQ(devices->OpenSessions(), 0);  // not held once the scan is over
  EXPECT_EQ(folder->MTPFriendlyName(), u"");
}

TEST_F(FolderDeviceScan, SourceFormsNameTheDeviceAndAFolderOnIt) {
  struct Case {
    std::u16string source;
    std::u16string rootName;
    std::size_t records;
  } cases[] = {
      {u"Cam", u"Cam", 3224},
      {u"Cam\\", u"Cam", 3224},
      {u"cAM", u"cAM", 3224},
      {u"CAM\\storage1\\F3", u"CAM\\storage1\\F3", 1 + 10 + 150},
      {u"Cam\\Storage1\\f3\\", u"Cam\\Storage1\\f3", 1 + 10 + 150},
  };
  for (const Case& c : cases) {
    auto engine = Scan(c.source, Devices());
    EXPECT_EQ(NameOf(*engine->FFileList[0]), c.rootName);
    EXPECT_EQ(engine->FFileList.size(), c.records) << platform::EncodeFileName(c.source);
  }
  auto whole = Scan(u"Cam", Devices());
  EXPECT_EQ(Value(whole->FFileList[1]->RecNo), 24u);
  for (std::size_t i = 1; i <= 3; ++i) {
    const TMFT_RECORD& child = *whole->FFileList[i];
    EXPECT_EQ(IsFolder(child), NameOf(child) != u"loose.txt");  // a storage is a folder record
  }
}

TEST_F(FolderDeviceScan, AnUnopenableDeviceIsSkippedAndALocalPathNeverLookedUp) {
  auto devices = Devices(/*refuseFirst=*/true);
  EXPECT_EQ(Scan(u"Cam", devices)->FFileList.size(), 3224u);
  const int opened = devices->SessionsOpened();
  // A folder scan does not even list the devices.
  auto engine = std::make_unique<TNTFS_FILES>(
      TSlowSource{platform::DecodeFileName(root_->Path() + "/phone/Storage1"), devices}, false);
  EXPECT_EQ(Internals(*engine).Slow().Devices.Manager, nullptr);
  engine->ProcessMFTRecords(true);
  EXPECT_EQ(engine->FFileList.size(), 1u + 110 + 1500);
  EXPECT_EQ(devices->SessionsOpened(), opened);
}

TEST_F(FolderDeviceScan, UnknownNamesAndPathsAreReported) {
  // No device of that name, and one that could not be asked.
  EXPECT_EQ(ErrorOf(u"Phone", Devices(true)),
            "A portable device could not be opened: The device is in use by another program");
  // No device and no folder of that name: the scan fails naming it, never "0 files".
  EXPECT_ANY_THROW(Scan(u"Phone", Devices()));
  EXPECT_EQ(ErrorOf(u"Cam\\Storage1\\nothing", Devices()),
            "The folder \"Cam\\Storage1\\nothing\" was not found on the portable device");
}

// What the scan tells of a device that refuses or fails is in the reader's language, the
// system's own words inside it as the system gave them.
TEST_F(FolderDeviceScan, ItsFailuresAreToldInTheChosenLanguage) {
  const std::string loose = root_->Path() + "/phone/loose.txt";
  const struct {
    std::u16string source;
    bool refused;
    std::string english, german;
  } cases[] = {
      {u"Phone", true, "A portable device could not be opened: The device is in use by another program",
       "Ein Mobilgerät konnte nicht geöffnet werden: Das Gerät wird von einem anderen Programm verwendet"},
      {u"Cam\\loose.txt", false, "The portable device failed: Cannot list " + loose + ": Not a directory",
       "Das Mobilgerät meldete einen Fehler: " + loose + " kann nicht aufgelistet werden: Not a directory"},
  };
  l10n::InitLocalisation({"", QStringLiteral(VELTRUM_LOCALE_DIR)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    const platform::TMessageText told = FailureOf(c.source, Devices(c.refused));
    l10n::SwitchLanguage(QStringLiteral("en"));
    EXPECT_EQ(l10n::TranslateMessage(told).toStdString(), c.english);
    l10n::SwitchLanguage(QStringLiteral("de"));
    EXPECT_EQ(l10n::TranslateMessage(told).toStdString(), c.german);
  }
  l10n::FinishLocalisation();
}

struct MemoryScan : ::testing::Test {
  void SetUp() override {
    MemoryDevice phone;
    phone.id = u"usb:1,2";
    phone.friendlyName = u"Phone";
    storage = phone.AddFolder(u"DEVICE", u"Card", platform::PortableContent::FunctionalObject);
    backend->devices.push_back(std::move(phone));
  }
  MemoryDevice& phone() { return backend->devices[0]; }
  std::shared_ptr<MemoryDevices> backend = std::make_shared<MemoryDevices>();
  std::u16string storage;
};

TEST_F(MemoryScan, MissingAndOddPropertiesGiveZeroesAndFallbackNames) {
  platform::PortableValues values;
  values.Set(keys::ObjectName, std::u16string(u"only-name"));
  values.Set(keys::ObjectDateModified, std::u16string(u"20240101T000000"));
  phone().Add(storage, values);  // no size, no type, a date given as text
  platform::PortableValues dated;
  dated.Set(keys::ObjectOriginalFileName, std::u16string(u"dated.jpg"));
  dated.Set(keys::ObjectName, std::u16string(u"Holiday"));
  dated.Set(keys::ObjectDateModified, platform::PortableDate{45000.5});
  dated.Set(keys::ObjectSize, std::uint64_t{77});
  phone().Add(storage, dated);
  phone().Add(storage, platform::PortableValues{});  // no name at all: skipped

  auto engine = Scan(u"Phone", backend);
  ASSERT_EQ(engine->FFileList.size(), 4u);
  const TMFT_RECORD& nameOnly = *engine->FFileList[2];
  EXPECT_EQ(NameOf(nameOnly), u"only-name");
  EXPECT_EQ(Value(nameOnly.FileSize), 0u);
  EXPECT_EQ(Value(nameOnly.ModifiedDate), 0.0);
  EXPECT_FALSE(IsFolder(nameOnly));
  const TMFT_RECORD& photo = *engine->FFileList[3];
  EXPECT_EQ(NameOf(photo), u"dated.jpg");
  EXPECT_EQ(Value(photo.ModifiedDate), 45000.5);
  EXPECT_EQ(Value(photo.AllocSize), 77u);
  EXPECT_EQ(Value(photo.RecNo), 26u);
  EXPECT_EQ(Value(photo.ParentRec), 24u);
}

TEST_F(MemoryScan, ReportsEveryHundredFilesOfTheWholeScan) {
  const std::u16string a = phone().AddFolder(storage, u"a");
  const std::u16string b = phone().AddFolder(storage, u"b");
  for (int i = 0; i < 150; ++i) phone().AddFile(a, u"f", 1);
  for (int i = 0; i < 60; ++i) phone().AddFile(b, u"f", 1);
  std::vector<std::pair<int, std::int64_t>> reports;
  Scan(u"Phone", backend, [&](std::int32_t, std::int32_t percent, std::int64_t files, std::int64_t) {
    reports.emplace_back(percent, files);
  });
  // Card listed (report), a: the 100th file, then a's end; b: the 200th file, b's end;
  // the two sub-folder ends of Card, the root's end, and 100 at last.
  const std::vector<std::pair<int, std::int64_t>> expected = {
      {0, 0}, {0, 0}, {0, 100}, {50, 150}, {50, 150}, {50, 200}, {100, 210}, {100, 210}, {100, 210}, {100, 210}};
  EXPECT_EQ(reports, expected);
}

// The records with their unread marks (1 not read, 2 holds something unread), the
// total size, and the folders named unread.
std::string DescribeUnread(const TNTFS_FILES& engine) {
  std::string text;
  for (const PMFT_RECORD record : engine.FFileList) {
    text += platform::EncodeFileName(GetFullPath(record)) + " " + std::to_string(record->FileFlags) + " " +
            std::to_string(IsFolder(*record) ? std::uint64_t(record->SubFoldersTotSize) : std::uint64_t(record->FileSize)) +
            "\n";
  }
  text += "unread:";
  for (const std::u16string& path : engine.UnreadFolders) text += " " + platform::EncodeFileName(path);
  return text;
}

// A folder the device will not list, or one of whose objects it cannot describe, is
// marked unread (its holders' totals are lower bounds) and the rest of the device is
// read; a device pulled mid-scan leaves every folder not yet read marked. The scanned
// folder itself must list: without it there is nothing to show, and the scan fails.
TEST_F(MemoryScan, AFolderThatCannotBeReadIsMarkedUnreadAndTheScanGoesOn) {
  const std::u16string a = phone().AddFolder(storage, u"a");
  const std::u16string b = phone().AddFolder(storage, u"b");
  const std::u16string c = phone().AddFolder(storage, u"c");
  phone().AddFile(a, u"in-a", 5);
  phone().AddFile(b, u"in-b", 7);
  const std::u16string lost = phone().AddFile(c, u"lost", 9);
  phone().AddFile(c, u"in-c", 11);
  phone().failingListings.insert(a);
  phone().failingValues.insert(lost);
  EXPECT_EQ(DescribeUnread(*Scan(u"Phone", backend)),
            "Phone 2 18\n"
            "Phone/Card 2 18\n"
            "Phone/Card/a 1 0\n"
            "Phone/Card/b 0 7\n"
            "Phone/Card/c 1 11\n"
            "Phone/Card/b/in-b 0 7\n"
            "Phone/Card/c/in-c 0 11\n"
            "unread: Phone/Card/a Phone/Card/c");
  EXPECT_EQ(backend->openSessions, 0);

  phone().failingListings.clear();
  phone().failingValues.clear();
  phone().listingsBeforeFailure = 3;  // DEVICE, Card and a are listed; then every request fails
  EXPECT_EQ(DescribeUnread(*Scan(u"Phone", backend)),
            "Phone 2 0\n"
            "Phone/Card 2 0\n"
            "Phone/Card/a 1 0\n"
            "Phone/Card/b 1 0\n"
            "Phone/Card/c 1 0\n"
            "unread: Phone/Card/a Phone/Card/b Phone/Card/c");
  EXPECT_EQ(backend->openSessions, 0);

  phone().listingsBeforeFailure = -1;
  phone().failingListings.insert(storage);
  EXPECT_EQ(ErrorOf(u"Phone\\Card", backend), "The portable device failed: The folder cannot be listed");
  EXPECT_EQ(backend->openSessions, 0);
}

}  // namespace
}  // namespace veltrum::scan
