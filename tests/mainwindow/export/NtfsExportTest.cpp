// Exports and dumps of NTFS images made at test time: the CSV of an image's tree reads
// back to the same tree, and a dump scans back to the tree of the volume itself. The
// suite runs in a time zone with daylight saving time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "mainwindow/export/core/CsvText.h"
#include "mainwindow/export/core/DumpProgress.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/MftDumpCommand.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "mainwindow/export/core/UnattendedRun.h"
#include "platform/Mounts.h"
#include "platform/NtfsVolume.h"
#include "platform/pure/FileNames.h"
#include "scan/Drives.h"
#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::RunVeltrum;
using testing::TempFolder;

std::unique_ptr<scan::TNTFS_FILES> ScanVolume(const std::string& image, const std::u16string& root = u"/mnt/x") {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{image, root, 0}, false);
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  engine->CalculateDirSizes(true);
  return engine;
}

TEST(NtfsExport, LocalDatesFollowDaylightSavingTime) {
  const TCsvLocale locale;
  EXPECT_EQ(FormatCsvDate(45000.5, locale), "2023/03/15 13:00:00");
  EXPECT_EQ(FormatCsvDate(45100.5, locale), "2023/06/23 14:00:00");
}

TEST(NtfsExport, TheCsvOfAnImageReadsBackToItsTree) {
  const auto engine = ScanVolume(veltrum::testing::RichNtfsImage().Path);
  const scan::TFinishedScan scanned{*engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::BySize);
  TempFolder folder;
  TFilesCsvOptions options;
  options.Locale = CurrentCsvLocale();
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "image.csv", options);
  const auto imported = testing::ImportCsv(folder / "image.csv");
  const auto expected = testing::TreeOf(*engine);
  EXPECT_GT(expected.size(), 2300u);
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, "/mnt/x"), expected);
}

// A folder's own streams count in its total; its export reads back as the volume showed
// it: its folder row's total, which its rows below do not list, is taken as the
// folder's own streams, and told so (a changed figure could look alike).
TEST(NtfsExport, AFoldersOwnStreamsReadBackAsTheVolumeShowedThem) {
  const std::string image = veltrum::testing::TestTempFolder() + "/export-folder-stream.img";
  veltrum::testing::NtfsImageWriter::Format(image, {16ull << 20, 4096, 512});
  {
    veltrum::testing::NtfsImageWriter w(image);
    const std::uint64_t outer = w.Folder(veltrum::testing::NtfsImageWriter::kRoot, u"outer");
    const std::uint64_t streams = w.Folder(outer, u"streams");
    w.Stream(streams, u"stream", 20000);
    w.File(streams, u"inside.bin", 10000);
    w.Close();
  }
  const auto engine = ScanVolume(image);
  ASSERT_TRUE(engine->Warnings.empty()) << engine->Warnings.front().English();
  TempFolder folder;
  testing::ExportFolderTree(*engine, folder / "streams.csv");
  const auto imported = testing::ImportCsv(folder / "streams.csv");
  EXPECT_EQ(EnglishTexts(imported->Warnings),
            std::vector<std::string>{"1 folder row states allocated bytes beyond the rows below it; they were taken as "
                                     "its folder's own streams"});
  const auto expected = testing::TreeOf(*engine);
  EXPECT_EQ(expected.at("/mnt/x/outer/streams").Allocated, 20480u + 12288u);
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, "/mnt/x"), expected);
}

// With the root's table record zeroed the tree still hangs below the root, and the
// export walks all of it as the window shows it (it once wrote the root alone, as a
// file).
TEST(NtfsExport, AZeroedRootRecordExportsTheWholeTree) {
  const std::string image = veltrum::testing::CopyWithEditedRecords(
      veltrum::testing::SmallImage("export-root", {}), "export-zeroed-root",
      {{5, [](std::span<std::uint8_t> record) { std::fill(record.begin(), record.end(), 0); }}});
  const auto engine = ScanVolume(image);
  ASSERT_EQ(engine->Roots(), std::vector<scan::PMFT_RECORD>{engine->FFileList.front()});
  const scan::TFinishedScan scanned{*engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  TempFolder folder;
  ExportFilesAndFolders(TRecordExportTree(engines, TTreeSort::ByName), {}, TExportedView::FolderTree,
                        folder / "image.csv", TFilesCsvOptions{});
  const auto imported = testing::ImportCsv(folder / "image.csv");
  const auto expected = testing::TreeOf(*engine);
  EXPECT_GT(expected.size(), 45u);
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, "/mnt/x"), expected);
}

// On the command line too, a folder bound from inside an NTFS volume is read as that
// folder (the same decision as the window's; fake mount table, see ScanPlan's test).
TEST(NtfsExport, ABindMountedNtfsFolderExportsTheFolder) {
  const std::string image = veltrum::testing::SmallImage("export-bind-volume", {});
  TempFolder folder;
  const std::string bound = folder / "bound";
  std::filesystem::create_directories(bound);
  for (int i = 0; i < 3; ++i) testing::WriteFile(bound + "/f" + std::to_string(i), "x");
  const std::string mountinfo = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                "50 1 0:60 / /mnt/volume rw - fuseblk " + image + " rw\n"
                                "51 1 0:60 /alpha " + bound + " rw - fuseblk " + image + " rw\n";
  const scan::TDriveTable table(platform::ParseMountInfo(mountinfo), folder / "nosys");
  const std::vector<TTargetEntry> entries = BuildTargetEntries(table, {});
  TUnattendedRun::Seams seams;
  seams.Volumes = {[&](const std::string& path) { return platform::ResolveNtfsSource(path, mountinfo); },
                   [](const std::string&) { return true; }};
  TUnattendedRun run(TExportSwitches{}, seams);
  ASSERT_EQ(run.Scan(SelectCommandLineTarget(bound, entries, {})), "");
  ASSERT_EQ(run.ExportFilesCsv(folder / "bound.csv"), "");
  const std::string rows = testing::ReadFile(folder / "bound.csv");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 5) << rows;  // the header, the folder, its 3 files
  EXPECT_NE(rows.find("\"" + bound + "/f2.\""), std::string::npos) << rows;
}

// The dump entry opens an NTFS image as well as a table dump, on the command line as in
// the window: an image named like a dump was once refused there as no dump.
TEST(NtfsExport, AnImageNamedLikeADumpIsReadAsTheImage) {
  const std::string image = veltrum::testing::SmallImage("export-image-named-dump", {});
  TempFolder folder;
  const std::string named = folder / "volume.MFT";
  std::filesystem::copy_file(image, named);
  const TCommandLineTarget target = SelectCommandLineTarget(named, {}, {});
  ASSERT_EQ(target.Type, DT_MFTFILE);
  TUnattendedRun run(TExportSwitches{}, TUnattendedRun::Seams{});
  ASSERT_EQ(run.Scan(target), "");
  ASSERT_EQ(run.ExportFilesCsv(folder / "image.csv"), "");
  const auto imported = testing::ImportCsv(folder / "image.csv");
  const auto expected = testing::TreeOf(*ScanVolume(image, platform::DecodeFileName(named)));
  EXPECT_GT(expected.size(), 45u);
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, named), expected);
}

// A sound chain of folders deeper than any fixed limit is scanned whole without a
// warning, exported, and read back whole.
TEST(NtfsExport, AChainOfAnyDepthIsScannedExportedAndReadBackWhole) {
  const std::string& image = veltrum::testing::DeepChainImage();
  TempFolder folder;
  TUnattendedRun run(TExportSwitches{}, TUnattendedRun::Seams{});
  ASSERT_EQ(run.Scan(SelectCommandLineTarget(image, {}, {})), "");
  EXPECT_TRUE(run.Warnings().empty());
  ASSERT_EQ(run.ExportFilesCsv(folder / "deep.csv"), "");
  const auto imported = testing::ImportCsv(folder / "deep.csv");
  EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front().English();
  const auto expected = testing::TreeOf(*ScanVolume(image, platform::DecodeFileName(image)));
  EXPECT_GT(expected.size(), std::size_t(veltrum::testing::kDeepChainLevels));
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, image), expected);
}

// A root row's drive capacity is the capacity of what was scanned: an image's by its own
// volume data (it was the file system holding the image file), and empty for a dump or
// a listing, which hold no volume here.
TEST(NtfsExport, TheDriveCapacityIsTheScannedVolumes) {
  veltrum::testing::NtfsFormat format;
  format.Bytes = 32ull << 20;
  const std::string image = veltrum::testing::SmallImage("export-capacity", format);
  platform::NtfsVolume volume(image, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  const std::uint64_t capacity =
      std::uint64_t(volume.VolumeData().TotalClusters) * volume.VolumeData().BytesPerCluster;
  ASSERT_GT(capacity, 31ull << 20);
  ASSERT_LE(capacity, 32ull << 20);
  TempFolder folder;
  TDumpRequest request;
  request.CommandLineMode = true;
  request.FileNameTemplate = folder / "volume";
  request.Volume = scan::TVolumeSource{image, u"/mnt/x", 0};
  TDumpSeams dumpSeams;
  dumpSeams.IsElevated = [] { return true; };
  const TDumpResult dumped = DumpMFTFile(request, dumpSeams);
  ASSERT_EQ(dumped.Outcome, TDumpOutcome::Written) << dumped.Message.English();

  TExportSwitches switches;
  switches.ExportDriveCapacity = true;
  const auto rootRow = [&](const std::string& target, const std::string& csv) {
    TUnattendedRun run(switches, TUnattendedRun::Seams{});
    EXPECT_EQ(run.Scan(SelectCommandLineTarget(target, {}, {})), "") << target;
    EXPECT_EQ(run.ExportFilesCsv(csv), "");
    const std::string rows = testing::ReadFile(csv);
    const std::size_t start = rows.find("\r\n") + 2;
    return rows.substr(start, rows.find("\r\n", start) - start);
  };
  const std::string imageRow = rootRow(image, folder / "image.csv");
  EXPECT_TRUE(imageRow.ends_with("," + std::to_string(capacity))) << imageRow;
  for (const std::string& listing : {dumped.FileName, folder / "image.csv"}) {
    const std::string row = rootRow(listing, folder / "again.csv");
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 7) << listing << ": " << row;
    EXPECT_TRUE(row.ends_with(",")) << listing << ": " << row;
    // The empty field reads back.
    const auto imported = testing::ImportCsv(folder / "again.csv");
    EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front().English();
  }
}

TEST(NtfsExport, ADumpScansBackToTheVolumesTree) {
  const std::string image = veltrum::testing::SmallImage("export-dump", {});
  TempFolder folder;
  TDumpRequest request;
  request.CommandLineMode = true;
  request.FileNameTemplate = folder / "new/%d";
  request.Volume = scan::TVolumeSource{image, u"/mnt/x", 0};
  int lastPercent = -1;
  bool started = false, progressBeforeStart = false;
  TDumpSeams seams;
  seams.IsElevated = [] { return true; };
  // The window says the dump begins before the volume is read.
  seams.Starting = [&] { started = true; };
  seams.OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    progressBeforeStart |= !started;
    lastPercent = percent;
  };
  const TDumpResult result = DumpMFTFile(request, seams);
  ASSERT_EQ(result.Outcome, TDumpOutcome::Written) << result.Message.English();
  EXPECT_TRUE(started);
  EXPECT_FALSE(progressBeforeStart);
  EXPECT_EQ(result.FileName.size(), (folder / "new/").size() + 12) << "yyyymmdd.mft";
  EXPECT_EQ(result.FileName.substr(result.FileName.size() - 4), ".mft");
  EXPECT_EQ(lastPercent, 100);

  scan::TNTFS_FILES dump(scan::TDumpSource{result.FileName}, false);
  dump.ProcessMFTRecords(true);
  dump.CalculateDirSizes(true);
  const auto live = ScanVolume(image);
  EXPECT_EQ(veltrum::testing::EngineEntries(dump), veltrum::testing::EngineEntries(*live));
}

TEST(NtfsExport, DumpRefusalsWriteNothing) {
  const std::string image = veltrum::testing::SmallImage("export-refusals", {});
  TempFolder folder;
  testing::WriteFile(folder / "kept.mft", "old");
  testing::WriteFile(folder / "not-ntfs.img", std::string(1 << 16, '\0'));
  TDumpRequest window;
  window.Volume = scan::TVolumeSource{image, u"/mnt/x", 0};
  TDumpSeams seams;
  seams.IsElevated = [] { return true; };
  // A dump that does not begin never says it does.
  int starts = 0;
  seams.Starting = [&] { ++starts; };
  seams.ChooseFileName = [&]() -> std::optional<std::string> { return folder / "kept.mft"; };
  seams.ConfirmOverwrite = [](const std::string&) { return false; };
  EXPECT_EQ(DumpMFTFile(window, seams).Outcome, TDumpOutcome::Declined);
  seams.ChooseFileName = [] { return std::optional<std::string>(); };
  EXPECT_EQ(DumpMFTFile(window, seams).Outcome, TDumpOutcome::Cancelled);

  TDumpRequest unattended = window;
  unattended.CommandLineMode = true;
  unattended.FileNameTemplate = folder / "fresh";
  seams.IsElevated = [] { return false; };
  EXPECT_EQ(DumpMFTFile(unattended, seams).Outcome, TDumpOutcome::NotElevated);
  seams.IsElevated = [] { return true; };
  unattended.Volume.reset();
  EXPECT_EQ(DumpMFTFile(unattended, seams).Outcome, TDumpOutcome::NotNtfs);
  unattended.Volume = scan::TVolumeSource{folder / "not-ntfs.img", u"/mnt/y", 0};
  EXPECT_EQ(starts, 0);
  const TDumpResult failed = DumpMFTFile(unattended, seams);
  EXPECT_EQ(failed.Outcome, TDumpOutcome::Failed);
  EXPECT_EQ(starts, 1);  // the volume was found no NTFS volume once the dump began
  // The volume's reason is a message of its own, translated apart from its frame.
  ASSERT_EQ(failed.Message.Arguments().size(), 2u);
  EXPECT_EQ(failed.Message.Arguments()[1].Kind, platform::TMessageArgument::TKind::Part);
  EXPECT_EQ(failed.Message.Arguments()[1].Part.front().Singular(), "not an NTFS file system");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.mft", "not-ntfs.img"}));
  EXPECT_EQ(testing::ReadFile(folder / "kept.mft"), "old");
}

TEST(NtfsExport, DumpProgressLineAndItsRefreshes) {
  EXPECT_EQ(DumpProgressText(12, 1294467072, 2147483648, QLocale(QLocale::English, QLocale::UnitedStates)),
            "Dumping MFT 12% (1,234.5/2,048.0 MB)");
  EXPECT_EQ(DumpProgressText(100, 1048576, 1048576, QLocale(QLocale::German, QLocale::Germany)),
            "Dumping MFT 100% (1,0/1,0 MB)");
  TDumpProgressThrottle throttle;
  const auto start = TDumpProgressThrottle::Clock::now();
  EXPECT_TRUE(throttle.ShouldShow(5, 4, start)) << "past the bar";
  EXPECT_FALSE(throttle.ShouldShow(5, 5, start + std::chrono::milliseconds(500)));
  EXPECT_TRUE(throttle.ShouldShow(100, 100, start + std::chrono::milliseconds(600))) << "the end is always shown";
  EXPECT_FALSE(throttle.ShouldShow(5, 5, start + std::chrono::milliseconds(1500)));
  EXPECT_TRUE(throttle.ShouldShow(5, 5, start + std::chrono::milliseconds(1700))) << "a second after the last one";
}

// What the totals find reaches the unattended run as what the pass finds does: a dump
// without its trailer whose records state no cluster size is corrected through its
// upper-case file, and sizes of that file that name no cluster size are told.
TEST(NtfsExport, WhatTheTotalsFindIsToldInAnUnattendedRun) {
  const std::string image = veltrum::testing::SmallImage("export-assumed-clusters", {});
  TempFolder folder;
  const std::string dump = folder / "assumed.mft";
  {
    scan::TNTFS_FILES engine(scan::TVolumeSource{image, u"/mnt/x", 0}, false);
    std::ofstream out(dump, std::ios::binary);
    engine.SaveFileToStream(engine.GetMFTRecord(), out, true);
  }
  std::string bytes = testing::ReadFile(dump);
  bytes.resize(bytes.size() - 105);  // no trailer
  const auto putData = [&](std::uint64_t record, std::size_t field, std::uint64_t value) {
    const std::span<std::uint8_t> raw(reinterpret_cast<std::uint8_t*>(bytes.data()) + record * 1024, 1024);
    const std::size_t at = scan::testing::FindAttribute(raw, scan::testing::kDataType).value() + field;
    for (int i = 0; i < 8; ++i) raw[at + i] = std::uint8_t(value >> (8 * i));
  };
  const auto getData = [&](std::uint64_t record, std::size_t field) {
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()) + record * 1024, 1024);
    const std::size_t at = scan::testing::FindAttribute(raw, scan::testing::kDataType).value() + field;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | raw[at + i];
    return value;
  };
  // The table and its mirror allocate a byte past whole clusters; the upper-case file
  // holds a third of its data, which no cluster size allocates.
  for (const std::uint64_t record : {0, 1}) putData(record, 0x28, getData(record, 0x28) + 1);
  putData(10, 0x30, 43690);
  putData(10, 0x38, 43690);
  testing::WriteFile(dump, bytes);
  std::string errors;
  EXPECT_EQ(RunVeltrum({dump, "--export=" + folder / "x.csv"}, errors), kExitFailed);
  EXPECT_NE(errors.find("The table's upper-case file $UpCase is damaged"), std::string::npos) << errors;
}

// Volumes that may, or may not, be read raw.
TUnattendedRun::Seams RawReads(bool allowed) {
  TUnattendedRun::Seams seams;
  seams.Volumes.MayReadRaw = [allowed](const std::string&) { return allowed; };
  return seams;
}

// A volume read with a record left out is no whole result: its export says it is
// partial, as a cancelled or unreadable scan's does, and its root row says its figures
// are lower bounds. Read back, it is no success either: the run tells the rows the
// listing marks so and ends with 1,
// its root is a lower bound, and its export again says it is partial.
TEST(NtfsExport, AVolumeReadWithRecordsLeftOutExportsAPartialListing) {
  const std::string source = veltrum::testing::SmallImage("export-left-out", {});
  std::uint64_t one = 0;
  for (const veltrum::testing::FlsEntry& e : veltrum::testing::FlsListing(source))
    if (e.Path == "alpha/one.txt") one = e.Record;
  ASSERT_NE(one, 0u);
  const std::string image = veltrum::testing::CopyWithEditedRecords(
      source, "export-left-out-damaged", {{one, [](std::span<std::uint8_t> b) { std::fill(b.begin(), b.end(), 0); }}});
  TempFolder folder;
  std::string errors;
  EXPECT_EQ(RunVeltrum({image, "--export=" + folder / "x.csv"}, errors, RawReads(true)), kExitFailed);
  EXPECT_NE(errors.find("left out"), std::string::npos) << errors;
  const std::string csv = testing::ReadFile(folder / "x.csv");
  EXPECT_TRUE(csv.substr(0, csv.find("\r\n")).ends_with(",PARTIAL")) << csv.substr(0, 200);
  const std::size_t rootRow = csv.find("\r\n") + 2;
  EXPECT_TRUE(csv.substr(rootRow, csv.find("\r\n", rootRow) - rootRow).ends_with(",lower bound"))
      << csv.substr(rootRow, 200);

  EXPECT_EQ(RunVeltrum({folder / "x.csv", "--export=" + folder / "y.csv"}, errors), kExitFailed);
  EXPECT_NE(errors.find("the listing marks 1 row as a lower bound"), std::string::npos) << errors;
  const std::string again = testing::ReadFile(folder / "y.csv");
  EXPECT_TRUE(again.substr(0, again.find("\r\n")).ends_with(",PARTIAL")) << again.substr(0, 200);
  const auto imported = testing::ImportCsv(folder / "x.csv");
  EXPECT_TRUE(scan::TotalsAreLowerBound(*imported->FFileList.front()));
}

TEST(NtfsExport, UnattendedDumpOfAnImageAndExportOfItsDump) {
  const std::string image = veltrum::testing::SmallImage("export-unattended", {});
  TempFolder folder;
  std::string errors;
  // With a volume target the dump replaces the scan and the exports.
  EXPECT_EQ(RunVeltrum({image, "--dumpmftfile=" + folder / "d/image", "--export=" + folder / "x.csv"}, errors,
                       RawReads(true)),
            0)
      << errors;
  EXPECT_TRUE(std::filesystem::exists(folder / "d/image.mft"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.csv"));
  // A dump named as the target has no table to dump: that is refused and told, and it
  // is scanned and exported all the same; alone, nothing is written.
  EXPECT_EQ(
      RunVeltrum({folder / "d/image.mft", "--dumpmftfile=" + folder / "again", "--export=" + folder / "x.csv"}, errors,
                 RawReads(true)),
      kExitFailed);
  EXPECT_NE(errors.find("Cannot dump the MFT of " + folder / "d/image.mft: it is an MFT dump"), std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "again.mft"));
  EXPECT_NE(testing::ReadFile(folder / "x.csv").find("/alpha/beta/two.bin\""), std::string::npos);
  for (const std::string& listing : {folder / "d/image.mft", folder / "x.csv"}) {
    EXPECT_EQ(RunVeltrum({listing, "--dumpmftfile=" + folder / "again"}, errors, RawReads(true)), kExitFailed) << listing;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("Cannot dump the MFT of "), std::string::npos) << errors;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "again.mft"));
  // Not allowed to read the volume: nothing written, one line, a failure code.
  EXPECT_EQ(RunVeltrum({image, "--dumpmftfile=" + folder / "refused"}, errors, RawReads(false)), kExitFailed);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "refused.mft"));
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
