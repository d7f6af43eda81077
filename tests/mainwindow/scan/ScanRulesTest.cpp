// The window-free rules of the scan's road: the target list, the combined progress and
// its throttle, the drive-space texts and how a target is scanned.
#include <gtest/gtest.h>

#include <QLocale>

#include "mainwindow/scan/CommandLineScan.h"
#include "mainwindow/scan/DriveSpace.h"
#include "mainwindow/scan/ScanPlan.h"
#include "mainwindow/scan/ScanProgress.h"
#include "mainwindow/scan/UserFolders.h"
#include "mainwindow/shared/ScanTargets.h"
#include "platform/Mounts.h"
#include "platform/NtfsVolume.h"
#include "scan/Drives.h"
#include "mainwindow/shared/SettingsFile.h"
#include "platform/toolkit/NativePath.h"
#include "storage/VlAppIniStorage.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"
#include "tests/mainwindow/scan/ScanFixture.h"
#include "tests/support/FakeStatvfs.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::mainwindow {
namespace {

TScanTargetSources SampleSources() {
  TScanTargetSources sources;
  sources.Drives = {{"/", QStringLiteral("System"), false}, {"/media/usb", {}, false}, {"/mnt/win", {}, true}};
  sources.SubstRoots = {"/srv/bind"};
  sources.SubstTargets = {"/data/real"};
  sources.DeviceNames = {QStringLiteral("Phone")};
  sources.UserFolders = {QStringLiteral("/home/me/work")};
  return sources;
}

TEST(ScanTargets, EntriesCarryTypeAndRootInListOrder) {
  const std::vector<TScanTarget> list = BuildScanTargets(SampleSources());
  const std::vector<TScanTarget> expected = {
      {DT_DRIVE, "/", {}, QStringLiteral("[/] System")},
      {DT_DRIVE, "/media/usb", {}, QStringLiteral("[/media/usb] usb")},
      {DT_NTFSDRIVE, "/mnt/win", {}, QStringLiteral("[/mnt/win] win")},
      {DT_SUBST, "/data/real", {}, QStringLiteral("[/srv/bind] (/data/real)")},
      {DT_DEVICE, {}, QStringLiteral("Phone"), QStringLiteral("Phone")},
      {DT_USERFOLDER, "/home/me/work", {}, QStringLiteral("/home/me/work")},
      {DT_FOLDER, {}, {}, QStringLiteral("<Select Folder...>")},
      {DT_MULTIPLE, {}, {}, QStringLiteral("<Select Multiple...>")},
      {DT_MFTFILE, {}, {}, QStringLiteral("<Select MFT file>")},
      {DT_CSVFILE, {}, {}, QStringLiteral("<Select CSV file>")},
  };
  EXPECT_EQ(list, expected);
}

TEST(ScanTargets, DefaultSelectionFindingAndNewDrives) {
  std::vector<TScanTarget> list = BuildScanTargets(SampleSources());
  EXPECT_EQ(DefaultTargetIndex(list), 0);  // "/"
  TScanTargetSources noRoot = SampleSources();
  noRoot.Drives.erase(noRoot.Drives.begin());
  EXPECT_EQ(DefaultTargetIndex(BuildScanTargets(noRoot)), 0);  // the first drive
  TScanTargetSources noDrives;
  EXPECT_EQ(DefaultTargetIndex(BuildScanTargets(noDrives)), 0);  // entry 0
  EXPECT_EQ(DefaultTargetIndex({}), -1);

  EXPECT_EQ(FindTargetByText(list, QStringLiteral("[/MEDIA/USB] USB")), 1);  // the list's search ignores case
  EXPECT_EQ(FindTargetByText(list, QStringLiteral("[/gone] x")), -1);
  EXPECT_EQ(FindTargetByType(list, DT_CSVFILE), 9);
  EXPECT_EQ(FindDriveTarget(list, "/media/usb/"), 1);
  EXPECT_EQ(FindDriveTarget(list, "/media/usb/sub"), -1);

  TScanTargetSources plugged = SampleSources();
  plugged.Drives.push_back({"/media/stick", {}, false});
  EXPECT_EQ(FindNewDrive(list, BuildScanTargets(plugged)), 3);
  EXPECT_EQ(FindNewDrive(list, list), -1);

  EXPECT_EQ(DropDownLineCount(5), 26);
  EXPECT_EQ(DropDownLineCount(30), 30);
}

// A folder entry (the folder picked, a user folder) that names a drive's root is scanned
// as that drive; a folder below it, and any other kind of entry, stays what it is.
TEST(ScanTargets, AFolderEntryNamingADriveRootIsScannedAsThatDrive) {
  TScanTargetSources sources = SampleSources();
  sources.UserFolders = {QStringLiteral("/mnt/win")};
  const std::vector<TScanTarget> list = BuildScanTargets(sources);
  const int folder = FindTargetByType(list, DT_FOLDER);
  const int dump = FindTargetByType(list, DT_MFTFILE);
  struct Case {
    TScanTargetType type;
    const char* path;
    int entry;
  };
  const Case cases[] = {
      {DT_FOLDER, "/media/usb", 1},
      {DT_FOLDER, "/media/usb/sub", folder},
      {DT_USERFOLDER, "/mnt/win", 2},
      {DT_MFTFILE, "/media/usb", dump},
  };
  for (const Case& c : cases) {
    exports::TCommandLineTarget chosen;
    chosen.Found = true;
    chosen.Type = c.type;
    chosen.EntryIndex = FindTargetByType(list, c.type);
    chosen.Path = c.path;
    const TCommandLineScan scan = CommandLineScanOf(chosen, list);
    EXPECT_EQ(scan.EntryIndex, c.entry) << c.type << " " << c.path;
    EXPECT_EQ(scan.Target.RootPath, c.path) << c.type;
  }
}

TEST(ScanProgress, TableEnginesAreWeightedFolderEnginesAveraged) {
  const struct {
    std::vector<TThreadProgress> threads;
    int percent;
  } cases[] = {
      {{{50, 1, 2, 1000}, {10, 3, 4, 3000}}, 20},  // 12.5 -> 12, 7.5 -> 8
      {{{50, 0, 0, 1000}, {25, 0, 0, 0}}, 37},     // a folder engine: truncated mean
      {{{100, 0, 0, 1}, {100, 0, 0, 1}}, 100},     // capped
      {{{99, 0, 0, 0}}, 99},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AggregateProgress(c.threads).Percent, c.percent);
  const TCombinedProgress sum = AggregateProgress(cases[0].threads);
  EXPECT_EQ(sum.Files, 4);
  EXPECT_EQ(sum.Folders, 6);
}

TEST(ScanProgress, ThrottleShowsRisesAndHundredAtOnceElseOncePerSecond) {
  TProgressThrottle throttle;
  throttle.Shown(10'000);
  EXPECT_TRUE(throttle.ShouldShow(21, 20, 10'010));   // rising
  EXPECT_TRUE(throttle.ShouldShow(100, 100, 10'010)); // 100 always
  EXPECT_FALSE(throttle.ShouldShow(20, 20, 10'900));  // flat within the second
  EXPECT_FALSE(throttle.ShouldShow(20, 20, 11'000));
  EXPECT_TRUE(throttle.ShouldShow(20, 20, 11'001));
}

TEST(DriveSpace, PercentagesTotalsAndMissingSizes) {
  const auto format = [](std::uint64_t bytes) { return QString::number(bytes); };
  const std::uint64_t gb = 1'000'000'000ull;
  const TDiskSizeInfo drive{QStringLiteral("/data"), true, 500 * gb, 100 * gb, 0};
  TDriveSpaceTexts texts = DriveSpaceTexts(std::span(&drive, 1), QStringLiteral("n/a"), format, QLocale::c());
  EXPECT_EQ(texts.UsedPercent, QStringLiteral("(80.00%)"));
  EXPECT_EQ(texts.FreePercent, QStringLiteral("(20.00%)"));
  EXPECT_EQ(texts.Location, QStringLiteral("[/data]"));
  EXPECT_EQ(texts.TotalSpaceUsed, 400 * gb);
  texts = DriveSpaceTexts(std::span(&drive, 1), QStringLiteral("n/a"), format, QLocale(QLocale::German));
  EXPECT_EQ(texts.UsedPercent, QStringLiteral("(80,00%)"));

  const TDiskSizeInfo empty{QStringLiteral("/x"), true, 0, 0, 0};
  texts = DriveSpaceTexts(std::span(&empty, 1), QStringLiteral("n/a"), format);
  EXPECT_EQ(texts.UsedPercent, QStringLiteral("n/a"));

  TDiskSizeInfo sizes[] = {drive, {QStringLiteral("Phone"), false, 0, 0, 7}};
  texts = DriveSpaceTexts(sizes, QStringLiteral("n/a"), format);
  EXPECT_EQ(texts.Total, QStringLiteral("n/a"));
  EXPECT_EQ(texts.Used, QStringLiteral("7"));
  // What a cancelled scan read is a lower bound of what its target holds.
  sizes[1].usedIsLowerBound = true;
  EXPECT_EQ(DriveSpaceTexts(sizes, QStringLiteral("n/a"), format).Used, QStringLiteral("\u2265 7"));
  sizes[1] = drive;
  sizes[1].usedIsLowerBound = true;  // a drive's own space is no scan's
  EXPECT_EQ(DriveSpaceTexts(sizes, QStringLiteral("n/a"), format).Used, QStringLiteral("800000000000"));
  EXPECT_TRUE(texts.UsedPercent.isEmpty());
  EXPECT_EQ(texts.TotalSpace, 0u);
  EXPECT_EQ(texts.Location, QStringLiteral("[/data] [Phone]"));
}

// Space Used as df counts it, from statvfs answers: the blocks reserved for root are
// neither used nor free, and the shares are taken of used plus available.
TEST(DriveSpace, CountsAsDfDoes) {
  struct Row {
    const char* name;
    fsblkcnt_t blocks, free, available;
    unsigned long fragment;
    const char *used, *usedPercent, *freePercent;
  };
  const Row rows[] = {
      {"ext4 with 20 % reserved", 1000, 800, 600, 4096, "819200", "(25.00%)", "(75.00%)"},
      {"nothing reserved", 1000, 250, 250, 4096, "3072000", "(75.00%)", "(25.00%)"},
      {"a root whose reserve is most of its free space", 66053021, 58466648, 17497924, 4096, "31073783808",
       "(30.24%)", "(69.76%)"},
      {"filled up to the reserve", 1000, 200, 0, 1024, "819200", "(100.00%)", "(0.00%)"},
      {"an empty answer", 0, 0, 0, 4096, "0", "n/a", "n/a"},
  };
  const auto format = [](std::uint64_t bytes) { return QString::number(bytes); };
  for (const Row& row : rows) {
    const TDiskSizeInfo drive =
        DriveSizeInfo("/", platform::DiskSpaceOf(testing::FakeStatvfs(row.blocks, row.free, row.available, row.fragment)));
    const TDriveSpaceTexts texts = DriveSpaceTexts(std::span(&drive, 1), QStringLiteral("n/a"), format, QLocale::c());
    EXPECT_EQ(texts.Total.toStdString(), std::to_string(row.blocks * row.fragment)) << row.name;
    EXPECT_EQ(texts.Used.toStdString(), row.used) << row.name;
    EXPECT_EQ(texts.Free.toStdString(), std::to_string(row.available * row.fragment)) << row.name;
    EXPECT_EQ(texts.UsedPercent.toStdString(), row.usedPercent) << row.name;
    EXPECT_EQ(texts.FreePercent.toStdString(), row.freePercent) << row.name;
  }
  // Two drives add up before the shares are taken.
  const TDiskSizeInfo both[] = {DriveSizeInfo("/a", platform::DiskSpaceOf(testing::FakeStatvfs(1000, 800, 600, 1000))),
                                DriveSizeInfo("/b", platform::DiskSpaceOf(testing::FakeStatvfs(1000, 0, 0, 1000)))};
  const TDriveSpaceTexts texts = DriveSpaceTexts(both, QStringLiteral("n/a"), format, QLocale::c());
  EXPECT_EQ(texts.Used.toStdString(), "1200000");
  EXPECT_EQ(texts.UsedPercent.toStdString(), "(66.67%)");
  EXPECT_EQ(SumSpace(both).Usable(), 1'800'000u);
}

TEST(ScanPlan, EachTargetTakesItsEngine) {
  bool mayRead = true;
  const scan::TVolumeAccess access{[](const std::string& path) -> std::optional<std::string> {
                                     if (path == "/images/disk.img") return path;
                                     if (path == "/mnt/win") return std::string("/dev/sdb1");
                                     return std::nullopt;
                                   },
                                   [&mayRead](const std::string&) { return mayRead; }};
  TScanPlan plan = PlanScan(DT_FOLDER, "/home/me", {}, access);
  EXPECT_TRUE(std::holds_alternative<scan::TSlowSource>(plan.Source));
  EXPECT_EQ(plan.WhatToWatch, QStringLiteral("/home/me"));

  plan = PlanScan(DT_USERFOLDER, "/images/disk.img", {}, access);
  ASSERT_TRUE(std::holds_alternative<scan::TVolumeSource>(plan.Source));
  EXPECT_EQ(std::get<scan::TVolumeSource>(plan.Source).Device, "/images/disk.img");
  EXPECT_TRUE(plan.WhatToWatch.isEmpty());

  plan = PlanScan(DT_NTFSDRIVE, "/mnt/win", {}, access);
  EXPECT_EQ(std::get<scan::TVolumeSource>(plan.Source).Device, "/dev/sdb1");
  EXPECT_EQ(plan.WhatToWatch, QStringLiteral("/mnt/win"));
  // The same mount classed as no fixed NTFS drive (removable, or a bind mount).
  plan = PlanScan(DT_DRIVE, "/mnt/win", {}, access);
  EXPECT_TRUE(std::holds_alternative<scan::TSlowSource>(plan.Source));
  mayRead = false;  // the device may not be read: directory reading
  plan = PlanScan(DT_NTFSDRIVE, "/mnt/win", {}, access);
  EXPECT_TRUE(std::holds_alternative<scan::TSlowSource>(plan.Source));

  plan = PlanScan(DT_CSVFILE, "/tmp/list.CSV", {}, access);
  EXPECT_EQ(std::get<scan::TSlowSource>(plan.Source).Path, u"/tmp/list.CSV");
  EXPECT_TRUE(plan.WhatToWatch.isEmpty());
  plan = PlanScan(DT_MFTFILE, "/tmp/c.mft", {}, access);
  EXPECT_TRUE(std::holds_alternative<scan::TDumpSource>(plan.Source));
  EXPECT_TRUE(plan.KeepWhatToWatch);
  // The dump entry opens an NTFS image too: its boot sector, not its name, tells it.
  plan = PlanScan(DT_MFTFILE, "/images/disk.img", {}, access);
  ASSERT_TRUE(std::holds_alternative<scan::TVolumeSource>(plan.Source));
  EXPECT_EQ(std::get<scan::TVolumeSource>(plan.Source).Device, "/images/disk.img");
  EXPECT_TRUE(plan.WhatToWatch.isEmpty());
  plan = PlanScan(DT_DEVICE, {}, QStringLiteral("Phone"), access);
  EXPECT_EQ(std::get<scan::TSlowSource>(plan.Source).Path, u"Phone");
  EXPECT_TRUE(plan.WhatToWatch.isEmpty());
}

// A folder bound from inside an NTFS volume is scanned as that folder, not as the whole
// volume under its name (once 319 files instead of 3, so every path shown was wrong).
// The mount table is a fake one over a real NTFS image: the bound folder is a plain
// folder here, since a real bind mount needs root. Both with the volume mounted whole
// elsewhere (a bind drive) and with the bind mount alone.
TEST(ScanPlan, ABindMountedNtfsFolderIsReadAsTheFolder) {
  const std::string image = veltrum::testing::SmallImage("bind-volume", {});
  const std::string bound = veltrum::testing::TestTempFolder() + "/bound";
  for (int i = 0; i < 3; ++i) test::WriteFileOfSize(bound + "/f" + std::to_string(i), 1000);
  const std::string whole = "50 1 0:60 / /mnt/volume rw - fuseblk " + image + " rw\n";
  const std::string bind = "51 1 0:60 /alpha " + bound + " rw - fuseblk " + image + " rw\n";
  for (const std::string& mountinfo : {"1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" + whole + bind,
                                       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" + bind}) {
    const scan::TDriveTable table(platform::ParseMountInfo(mountinfo), veltrum::testing::TestTempFolder() + "/nosys");
    TScanTargetSources sources;
    AddDriveSources(table, {}, sources);
    const std::vector<TScanTarget> targets = BuildScanTargets(sources);
    const int entry = FindDriveTarget(targets, bound);
    ASSERT_GE(entry, 0);
    const scan::TVolumeAccess access{
        [&](const std::string& path) { return platform::ResolveNtfsSource(path, mountinfo); },
        [](const std::string&) { return true; }};
    const TScanTarget& target = targets[std::size_t(entry)];
    const TScanPlan plan = PlanScan(target.Type, target.RootPath, {}, access);
    scan::TNTFS_FILES engine(std::get<scan::TSlowSource>(plan.Source), false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true);
    EXPECT_EQ(scan::FieldValue(engine.FFileList.front()->SubFoldersNumFiles), 3);
    EXPECT_EQ(scan::GetFullPathBytes(engine.FFileList.front()), bound);
    if (mountinfo.find(whole) != std::string::npos) {
      const int volume = FindDriveTarget(targets, "/mnt/volume");
      ASSERT_GE(volume, 0);
      EXPECT_EQ(std::get<scan::TVolumeSource>(PlanScan(DT_NTFSDRIVE, "/mnt/volume", {}, access).Source).Device, image);
    }
  }
}

TEST(UserFolders, ContainedTargetsAreRefusedNeighboursAccepted) {
  auto drive = [](const char* root) { return TScanTarget{DT_DRIVE, root, {}, {}}; };
  auto folder = [](const char* path) { return TScanTarget{DT_USERFOLDER, path, {}, QString::fromUtf8(path)}; };
  const TScanTarget phone{DT_DEVICE, {}, QStringLiteral("Phone"), QStringLiteral("Phone")};
  const std::vector<std::string> rootOnly{"/"}, homeOwn{"/", "/home", "/proc"}, usb{"/", "/media/usb"};
  const struct {
    std::vector<TScanTarget> ticked;
    std::vector<std::string> mounts;
    bool refused;
  } cases[] = {
      {{drive("/"), folder("/home/me")}, rootOnly, true},
      {{folder("/home/me"), drive("/")}, rootOnly, true},
      {{folder("/data"), folder("/data2")}, rootOnly, false},
      {{folder("/data/sub"), folder("/data")}, rootOnly, true},
      {{folder("/data"), folder("/data/sub")}, rootOnly, true},
      {{drive("/media/usb"), folder("/media/usb")}, usb, true},  // the same place
      {{folder("/Data"), folder("/data")}, rootOnly, false},     // Linux names differ by case
      {{phone, folder("Phone\\Internal\\DCIM")}, rootOnly, true},
      // A scan stops at a file system mounted below its root: those do not overlap.
      {{drive("/"), drive("/media/usb")}, usb, false},
      {{drive("/"), drive("/media/usb")}, {}, false},  // a ticked drive's root is a mount point
      {{drive("/"), folder("/home/me")}, homeOwn, false},
      {{drive("/"), folder("/home")}, homeOwn, false},
      {{drive("/media/usb"), folder("/media/usb/photos")}, usb, true},
      {{folder("/srv"), folder("/srv/a")}, {"/", "/srv/a/b"}, true},  // mounted below both: no matter
      {{drive("/media/a"), drive("/media/b"), phone}, rootOnly, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindContainedTarget(c.ticked, c.mounts).has_value(), c.refused)
        << c.ticked[0].RootPath << " " << c.ticked[1].RootPath;
  }
  EXPECT_EQ(ContainmentKey(drive("/")), QStringLiteral("/"));
  const auto pair = FindContainedTarget(cases[3].ticked, cases[3].mounts);
  ASSERT_TRUE(pair);
  EXPECT_EQ(*pair, (std::pair<std::size_t, std::size_t>{0, 1}));  // inner first
}

// A store over the settings file, set up as the program sets up its own.
std::unique_ptr<storage::TVlAppIniFileStorage> ProgramStore(const std::string& file) {
  auto store = std::make_unique<storage::TVlAppIniFileStorage>();
  SetUpSettingsStore(*store);
  store->SetFileName(platform::DecodeFileName(file));
  return store;
}

TEST(UserFolders, RewrittenWithoutGapsCountAfterTheFolders) {
  const testing::TempFolder folder;
  testing::WriteFile(folder / "s.ini",
                     "[CustomFolders]\nCustomFolder1=/a\nCustomFolder2=\nCustomFolder3=/c\nNumCustomFolders=3\n");
  const auto store = ProgramStore(folder / "s.ini");
  EXPECT_EQ(ReadUserFolders(*store), (std::vector<QString>{QStringLiteral("/a"), QStringLiteral("/c")}));
  const std::vector<QString> kept = {QStringLiteral("/c"), QStringLiteral("/d")};
  WriteUserFolders(*store, kept);
  EXPECT_EQ(store->IniFile().ReadSectionValues(u"CustomFolders"),
            (std::vector<std::u16string>{u"CustomFolder1=/c", u"CustomFolder2=/d", u"NumCustomFolders=2"}));
}

// Folders whose names a line of the settings file would change, or that hold bytes that
// are not UTF-8, come back from the file as they were written, each naming its own
// folder (not a folder of the trimmed name beside it); a hand-written line keeps its
// trimming.
TEST(UserFolders, ComeBackWholeFromTheFileAndNameTheirOwnFolders) {
  const testing::TempFolder folder;
  const std::string names[] = {" lead",  "trail ",     "\tboth\t", "\"quoted\"", "\"",        "a=b;c",
                               ";semi",  "[section]",  "not utf8 \xFF\xC3", "line\nbreak", "cr\r",
                               "back\\slash ", "\\x0A\x01"};
  std::vector<QString> written;
  for (const std::string& name : names) {
    const std::string path = folder / name;
    testing::WriteFile(path + "/marker", name);
    // Beside it, the folder its trimmed name names.
    const std::string trimmed = QString::fromStdString(name).trimmed().toStdString();
    if (!trimmed.empty() && trimmed != name) testing::WriteFile(folder / trimmed + "/marker", "trimmed");
    written.push_back(platform::PathFromNative(path));
  }
  {
    const auto store = ProgramStore(folder / "s.ini");
    WriteUserFolders(*store, written);
    store->IniFile().WriteString(u"CustomFolders", u"Hand", u"  /by/hand  ");
    store->Flush();
  }
  const auto store = ProgramStore(folder / "s.ini");  // a new start
  const std::vector<QString> read = ReadUserFolders(*store);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(platform::NativePath(read[i]), platform::NativePath(written[i]));
    EXPECT_EQ(testing::ReadFile(platform::NativePath(read[i]) + "/marker"), names[i]);
  }
  EXPECT_EQ(store->ReadString(u"CustomFolders\\Hand", u""), u"/by/hand");
}

}  // namespace
}  // namespace veltrum::mainwindow
