// The window's export commands over loaded results: the CSV of files and folders with
// its dialog and overwrite question, two scan roots giving two files, the file-type
// CSV, the treemap image at the chosen size and grey mode, the clipboard text of the
// visible tree, and the MFT dump with its questions. Every dialog is a seam.
#include <QDialog>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <set>
#include <tuple>

#include "mainwindow/export/ExportCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/StartedScan.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/treemap/TreemapImageExport.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/window/MainWindow.h"
#include "scan/FolderMon.h"
#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/mainwindow/scan/ScanFixture.h"
#include "tests/mainwindow/window/WindowFixture.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::mainwindow {
namespace {

using exports::testing::ReadFile;

class WindowExportTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    window_ = MakeWindow();
    window_->Seams().TargetSources = [this] { return sources_; };
    window_->ExportCommands().Seams().ChooseSaveFile = [this](QWidget*, const QString& suggested, const QString& filter) {
      suggestions_.push_back(suggested);
      filters_.push_back(filter);
      return chosen_;
    };
    window_->ExportCommands().Seams().ChooseTreemapImage = [this] { return imageChoice_; };
    window_->ExportCommands().Seams().SetClipboardText = [this](const QString& text) { clipboard_.push_back(text); };
    window_->ExportCommands().Seams().CanReadVolume = [this](const std::string&) { return elevated_; };
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }

  // Loads the folders' scans as the window's results, one scan root each.
  void Load(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
      auto engine = test::ScanFolder(folder);
      expected_.push_back(exports::testing::TreeOf(*engine));
      window_->Results().Loaded.emplace_back().Scan = std::make_unique<scan::TFinishedScan>(std::move(engine));
    }
    window_->Views().LoadTree();
    for (QAction* action : {window_->actExport, window_->actExportVisible, window_->actExportFileTypes,
                            window_->actExportTreemap}) {
      action->setEnabled(true);
    }
  }
  std::string Path(const std::string& name) const { return Folder() + "/" + name; }
  int MessagesOf(TMessageIcon icon) const {
    return static_cast<int>(std::count_if(messages_.Requests.begin(), messages_.Requests.end(),
                                          [icon](const TMessageRequest& r) { return r.Icon == icon; }));
  }

  TScanTargetSources sources_;
  std::unique_ptr<TfrmVeltrumMain> window_;
  std::vector<std::map<std::string, exports::testing::TreeEntry>> expected_;
  QString chosen_;
  std::vector<QString> suggestions_, filters_, clipboard_;
  std::optional<TTreemapImageChoice> imageChoice_;
  bool elevated_ = true;
};

TEST_F(WindowExportTest, CsvOfTwoRootsWithTheOverwriteQuestion) {
  test::MakeFixtureTree(Path("one"), 12);
  test::MakeFixtureTree(Path("two"), 6);
  Load({Path("one"), Path("two")});
  exports::testing::WriteFile(Path("out.csv"), "kept");
  chosen_ = QString::fromStdString(Path("out.csv"));

  messages_.Answers = {mrNo};
  window_->actExport->trigger();
  ASSERT_EQ(suggestions_.size(), 1u);
  EXPECT_TRUE(QFileInfo(suggestions_[0]).fileName().startsWith(QStringLiteral("Veltrum_")))
      << suggestions_[0].toStdString();
  EXPECT_EQ(ReadFile(Path("out.csv")), "kept");
  EXPECT_EQ(MessagesOf(TMessageIcon::Warning), 1);

  messages_.Answers = {mrYes};
  window_->actExport->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Information), 1);  // the export is complete
  // One file per scan root, in the tree's order.
  const auto top = window_->vst->GetFirstChildNoInit(window_->vst->RootNode());
  const bool oneFirst = NodeData(*window_->vst, top)->MFTRecord == window_->Results().Loaded[0].Scan->Roots().front();
  const auto first = exports::testing::ImportCsv(Path(oneFirst ? "out.csv" : "out_1.csv"));
  const auto second = exports::testing::ImportCsv(Path(oneFirst ? "out_1.csv" : "out.csv"));
  EXPECT_EQ(exports::testing::ImportedTreeBelow(*first, Path("one")), expected_[0]);
  EXPECT_EQ(exports::testing::ImportedTreeBelow(*second, Path("two")), expected_[1]);

  // A selection exports only its branches, into one file.
  std::filesystem::remove(Path("out_1.csv"));
  const auto d3 = FindNodeByPath(*window_->vst, QString::fromStdString(Path("two/d3")).toStdU16String());
  ASSERT_NE(d3, nullptr);
  window_->vst->SetSelected(d3, true);
  std::filesystem::create_directory(Path("dotted.folder"));
  chosen_ = QString::fromStdString(Path("dotted.folder/selected"));  // no extension: ".csv" added
  window_->actExport->trigger();
  EXPECT_FALSE(std::filesystem::exists(Path("out_1.csv")));
  const std::string selected = ReadFile(Path("dotted.folder/selected.csv"));
  EXPECT_NE(selected.find("\"" + Path("two/d3/") + "\""), std::string::npos) << selected;
  EXPECT_EQ(selected.find("/one/"), std::string::npos) << selected;

  // Cancel writes nothing; a disabled action does nothing at all.
  chosen_.clear();
  window_->actExport->trigger();
  window_->actExport->setEnabled(false);
  window_->ExportCommands().exportResults();
  EXPECT_EQ(suggestions_.size(), 4u);
}

// What a cancelled scan read is exported only after the window said so, and the file
// says it too: the folder the cancel left unread reads back as not read, and the root's
// figures as lower bounds.
TEST_F(WindowExportTest, ACancelledScanIsToldBeforeItsExportAndInIt) {
  exports::testing::RecordStore store;
  scan::PMFT_RECORD root = store.Folder(nullptr, QString::fromStdString(Path("c")).toStdU16String());
  store.File(store.Folder(root, u"read"), u"in.txt", 300, 4096);
  store.engine->CancelProcess();
  store.engine->MarkFolderCutShort(*store.Folder(root, u"unread"));
  store.Finish();
  window_->Results().Loaded.emplace_back().Scan = std::make_unique<scan::TFinishedScan>(std::move(store.engine));
  window_->Views().LoadTree();
  window_->actExport->setEnabled(true);
  chosen_ = QString::fromStdString(Path("cancelled.csv"));

  messages_.Answers = {mrNo};
  window_->actExport->trigger();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Warning);
  EXPECT_TRUE(messages_.Requests[0].Content.contains(QStringLiteral("cancelled")))
      << messages_.Requests[0].Content.toStdString();
  EXPECT_TRUE(suggestions_.empty()) << "the file was chosen before the question";
  EXPECT_FALSE(std::filesystem::exists(Path("cancelled.csv")));

  messages_.Answers = {mrYes};
  window_->actExport->trigger();
  const std::string csv = ReadFile(Path("cancelled.csv"));
  EXPECT_NE(csv.find(",PARTIAL\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"" + Path("c/unread/") + "\",0,0,"), std::string::npos) << csv;
  const auto imported = exports::testing::ImportCsv(Path("cancelled.csv"));
  EXPECT_TRUE(imported->Warnings.empty());
  for (const scan::TMFT_RECORD* r : imported->FFileList) {
    const std::string path = scan::GetFullPathBytes(r);
    if (path == Path("c/unread")) {
      EXPECT_TRUE(scan::IsNotRead(*r) && scan::IsCutShort(*r));
    } else if (path == Path("c") || path == Path("c/read")) {
      EXPECT_EQ(scan::TotalsAreLowerBound(*r), path == Path("c")) << path;
    }
  }

  // The file types of what it read are lower bounds too, and their file says so.
  window_->actExportFileTypes->setEnabled(true);
  chosen_ = QString::fromStdString(Path("cancelled-types.csv"));
  window_->actExportFileTypes->trigger();
  const std::string types = ReadFile(Path("cancelled-types.csv"));
  EXPECT_EQ(types.substr(0, types.find("\r\n")), "\xEF\xBB\xBF"
            "Extension,File Type,Percent,Size,Allocated,Files,PARTIAL");
}

TEST_F(WindowExportTest, FileTypesCsvAndAnUnwritableTarget) {
  test::MakeFixtureTree(Path("tree"), 8);
  Load({Path("tree")});
  chosen_ = QString::fromStdString(Path("types.csv"));
  window_->actExportFileTypes->trigger();
  EXPECT_TRUE(QFileInfo(suggestions_.at(0)).fileName().startsWith(QStringLiteral("Veltrum_FT_")));
  const std::string types = ReadFile(Path("types.csv"));
  EXPECT_EQ(types.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(types.find("\r\n\"\",\"\",100.000,"), std::string::npos) << types;  // no file has a dot

  chosen_ = QString::fromStdString(Path("missing/folder/types.csv"));
  window_->actExportFileTypes->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Error), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

bool IsGrey(QRgb pixel) { return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }

TEST_F(WindowExportTest, TreemapImageAtTheChosenSizeInGreyOrColour) {
  // Nothing loaded: nothing asked.
  imageChoice_ = TTreemapImageChoice{320, 200, true};
  window_->actExportTreemap->trigger();
  EXPECT_TRUE(suggestions_.empty());

  test::MakeFixtureTree(Path("tree"), 30);
  Load({Path("tree")});
  chosen_ = QString::fromStdString(Path("grey.png"));
  window_->actExportTreemap->trigger();
  QImage grey(chosen_);
  ASSERT_EQ(grey.size(), QSize(320, 200));
  EXPECT_NE(grey.pixel(0, 0), qRgb(0, 0, 0));  // no frame in a file
  bool allGrey = true;
  std::set<QRgb> shades;
  for (int y = 0; y < 200; y += 5) {
    for (int x = 0; x < 320; x += 5) {
      allGrey = allGrey && IsGrey(grey.pixel(x, y));
      shades.insert(grey.pixel(x, y));
    }
  }
  EXPECT_TRUE(allGrey);
  EXPECT_GT(shades.size(), 50u) << "cushions for every file, not one flat cell";
  ASSERT_EQ(MessagesOf(TMessageIcon::Information), 1) << "the image is written without a word";
  EXPECT_EQ(messages_.Requests.back().Content, QStringLiteral("Export complete"));

  imageChoice_ = TTreemapImageChoice{160, 90, false};
  chosen_ = QString::fromStdString(Path("colour"));  // ".png" added
  window_->actExportTreemap->trigger();
  const QImage colour(QString::fromStdString(Path("colour.png")));
  EXPECT_EQ(colour.size(), QSize(160, 90));
  SaveShot(grey, "treemap-export-grey.png");
  SaveShot(colour, "treemap-export-colour.png");

  // A size no bitmap may have is refused before any pixel exists; Cancel writes nothing.
  imageChoice_ = TTreemapImageChoice{32767, 32767, false};
  chosen_ = QString::fromStdString(Path("huge.png"));
  window_->actExportTreemap->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Error), 1);
  EXPECT_EQ(MessagesOf(TMessageIcon::Information), 2) << "a refused image is not complete";
  imageChoice_.reset();
  window_->actExportTreemap->trigger();
  EXPECT_FALSE(std::filesystem::exists(Path("huge.png")));
}

TEST_F(WindowExportTest, TreemapImageTakesTheSizeDialogsStoredValues) {
  // A fresh window's own seam: the size dialog, which shows the values it stored, else
  // 1920 x 1080; Save takes them as they stand. The runner shows the dialog as the
  // modal run would, which is when its form storage restores.
  SetModalRunner([](QDialog& dialog) {
    dialog.show();
    return static_cast<int>(QDialog::Accepted);
  });
  window_.reset();
  window_ = MakeWindow();
  std::optional<TTreemapImageChoice> choice = window_->ExportCommands().Seams().ChooseTreemapImage();
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(std::tie(choice->Width, choice->Height, choice->Grey), std::make_tuple(1920, 1080, false));
  window_.reset();
  WriteIni("[frmExportTreemap]\r\nedWidth_Text=240\r\nedHeight_Text=90\r\ncbShadesofGray_Checked=TRUE\r\n");
  window_ = MakeWindow();
  choice = window_->ExportCommands().Seams().ChooseTreemapImage();
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(std::tie(choice->Width, choice->Height, choice->Grey), std::make_tuple(240, 90, true));
  SetModalRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  EXPECT_FALSE(window_->ExportCommands().Seams().ChooseTreemapImage().has_value());
  SetModalRunner({});
}

TEST_F(WindowExportTest, ClipboardTextOfTheVisibleTree) {
  // d4 holds four files (its only child is their grouping node); d5 five files and a
  // sub-folder, the grouping node first; zz four files after a larger sub-folder. Two
  // such roots.
  for (const char* name : {"one", "two"}) {
    test::MakeFixtureTree(Path(name), 6);
    test::WriteFileOfSize(Path(name) + "/zz/huge/x", 10000);
    for (const char* file : {"/zz/a", "/zz/b", "/zz/c", "/zz/d"}) test::WriteFileOfSize(Path(name) + file, 1);
  }
  Load({Path("one"), Path("two")});
  window_->actDisplayBytes->setChecked(true);
  const auto root = window_->vst->GetFirstChildNoInit(window_->vst->RootNode());
  const QString first = QString::fromStdU16String(scan::GetFullPath(NodeData(*window_->vst, root)->MFTRecord));
  const QString other = QString::fromStdString(Path(first.endsWith(QStringLiteral("/one")) ? "two" : "one"));
  auto node = [&](const char* below) {
    return FindNodeByPath(*window_->vst, (first + QLatin1String(below)).toStdU16String());
  };
  window_->vst->SetExpanded(root, true);
  window_->vst->SetExpanded(node("/d5"), true);
  // A size text longer than 20 characters is not cut.
  NodeData(*window_->vst, node("/d2"))->MFTRecord->SubFoldersTotSize = std::uint64_t{1} << 60;

  window_->actExportVisible->trigger();
  ASSERT_EQ(clipboard_.size(), 1u);
  const QString text = clipboard_[0];
  EXPECT_FALSE(text.contains(other)) << "only the first root\n" << text.toStdString();
  // Lines for other Linux programs end with LF alone.
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n")));
  EXPECT_FALSE(text.contains(u'\r')) << text.toStdString();
  const QStringList lines = text.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + 7 + 5 + 1) << text.toStdString();  // the root, its folders, d5's files and sub-folder
  // The size right-aligned in 20 characters, then two blanks per level.
  EXPECT_EQ(lines[0], QStringLiteral("%1    %2").arg(QStringLiteral("10,360"), 20).arg(first)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1,152,921,504,606,846,976      ") + first + QStringLiteral("/d2\n")))
      << text.toStdString();
  // d5 expanded: its five files by name directly below it, indented by their own level,
  // no summary, then its sub-folder: nothing the tree shows is left out.
  const QString d5Line = QStringLiteral("%1      %2/d5").arg(QStringLiteral("153"), 20).arg(first);
  const int d5 = static_cast<int>(lines.indexOf(d5Line));
  ASSERT_GE(d5, 0) << text.toStdString();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(lines[d5 + i].contains(QRegularExpression(QStringLiteral("^ +\\d+ {10}f\\d$"))))
        << lines[d5 + i].toStdString();
  }
  EXPECT_TRUE(lines[d5 + 6].endsWith(QStringLiteral("        ") + first + QStringLiteral("/d5/sub")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("[")));

  // A grouping node in a later place: its summary line, its files only when expanded.
  const auto zz = node("/zz");
  window_->vst->SetExpanded(zz, true);
  const auto group = window_->vst->GetNextSiblingNoInit(window_->vst->GetFirstChildNoInit(zz));
  ASSERT_NE(group, nullptr);
  window_->vst->SetSelected(zz, true);
  window_->actExportVisible->trigger();
  ASSERT_EQ(clipboard_.size(), 2u);
  EXPECT_EQ(clipboard_[1], QStringLiteral("%1      %2/zz\n%3        %2/zz/huge\n%4      [4 files in %2/zz]\n")
                               .arg(QStringLiteral("10,004"), 20)
                               .arg(first)
                               .arg(QStringLiteral("10,000"), 20)
                               .arg(QStringLiteral("4"), 20))
      << clipboard_[1].toStdString();
  window_->vst->SetExpanded(group, true);
  window_->actExportVisible->trigger();
  EXPECT_EQ(clipboard_[2].count(QStringLiteral("\n")), 3 + 4);

  // A selected grouping node stands for its files; a collapsed folder gives its line alone.
  window_->vst->ClearSelection();
  window_->vst->SetExpanded(node("/d4"), true);
  window_->vst->SetSelected(window_->vst->GetFirstChildNoInit(node("/d4")), true);
  window_->actExportVisible->trigger();
  ASSERT_EQ(clipboard_.size(), 4u);
  EXPECT_EQ(clipboard_[3].count(QStringLiteral("\n")), 4) << clipboard_[3].toStdString();
  EXPECT_FALSE(clipboard_[3].contains(QStringLiteral("[")));
  window_->vst->ClearSelection();
  window_->vst->SetSelected(node("/d3"), true);
  window_->actExportVisible->trigger();
  EXPECT_EQ(clipboard_[4], QStringLiteral("%1      %2/d3\n").arg(QStringLiteral("60"), 20).arg(first));
}

// The rows and totals of an export, dates aside (removing a file dates its folder anew).
using TreeEntries = std::map<std::string, exports::testing::TreeEntry>;
TreeEntries WithoutDates(TreeEntries tree) {
  for (auto& [path, entry] : tree) entry.Modified.clear();
  return tree;
}

// What is gone since the scan (a file removed outside the program, which the monitor
// strikes out, and a folder moved to the Trash from the program) is in no export from
// the window: the tree's and the file list's CSV and the clipboard hold what a fresh
// scan would, rows and totals alike, even before the totals' refresh has run.
TEST_F(WindowExportTest, ExportsLeaveOutWhatWasRemoved) {
  test::MakeFixtureTree(Path("tree"), 8);
  Load({Path("tree")});
  window_->Views().SetTreeLoaded(true);
  window_->pageTabs->setCurrentWidget(window_->tsFiles);  // the file list is built now
  window_->pageTabs->setCurrentWidget(window_->tsTree);
  window_->FolderMonitors().Start();
  std::filesystem::remove(Path("tree/d2/f1"));
  std::filesystem::remove_all(Path("tree/d5"));
  const auto fresh = exports::testing::ScanFolder(Path("tree"));
  const auto expected = WithoutDates(exports::testing::TreeOf(*fresh));
  const std::string rootSize = std::to_string(expected.at(Path("tree")).Size);
  window_->Results().CurrentDrive = QString::fromStdString(Path("tree"));
  auto u16 = [](const std::string& path) { return QString::fromStdString(path).toStdU16String(); };
  window_->FolderMonitors().OnFolderRemoved(u16(Path("tree/d2")), u"f1");
  window_->FolderMonitors().OnFolderRemoved(u16(Path("tree")), u"d5");

  chosen_ = QString::fromStdString(Path("tree.csv"));
  window_->actExport->trigger();
  const std::string rows = ReadFile(Path("tree.csv"));
  EXPECT_NE(rows.find("\"" + Path("tree") + "/\"," + rootSize + ","), std::string::npos) << rows;
  const auto tree = exports::testing::ImportCsv(Path("tree.csv"));
  EXPECT_EQ(WithoutDates(exports::testing::ImportedTreeBelow(*tree, Path("tree"))), expected);

  window_->actDisplayBytes->setChecked(true);
  const auto root = window_->vst->GetFirstChildNoInit(window_->vst->RootNode());
  window_->vst->SetExpanded(root, true);
  window_->vst->SetExpanded(FindNodeByPath(*window_->vst, u16(Path("tree/d2"))), true);
  window_->actExportVisible->trigger();
  ASSERT_EQ(clipboard_.size(), 1u);
  const QString text = clipboard_[0];
  EXPECT_FALSE(text.contains(QStringLiteral("/d5"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(" f1\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.startsWith(QString::fromStdString(rootSize).rightJustified(20, QLatin1Char(' '))))
      << text.toStdString();

  window_->pageTabs->setCurrentWidget(window_->tsFiles);
  chosen_ = QString::fromStdString(Path("files.csv"));
  window_->actExport->trigger();
  const std::string files = ReadFile(Path("files.csv"));
  EXPECT_EQ(files.find("/d5/"), std::string::npos) << files;
  EXPECT_EQ(files.find("/d2/f1"), std::string::npos) << files;
  EXPECT_NE(files.find("/d2/f0"), std::string::npos) << files;
}

// A listing that holds several roots (two drives of a Windows export) is exported from
// the window into one file with every root, as it was read.
TEST_F(WindowExportTest, AListingWithTwoRootsExportsBoth) {
  exports::testing::WriteFile(Path("drives.csv"),
                              "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n"
                              "\"C:\\a.txt\",10,4096,2023/11/14 22:13:20,32,0,0\r\n"
                              "\"D:\\b.txt\",20,4096,2023/11/14 22:13:20,32,0,0\r\n");
  window_->Results().Loaded.emplace_back().Scan =
      std::make_unique<scan::TFinishedScan>(exports::testing::ImportCsv(Path("drives.csv")));
  window_->Views().LoadTree();
  window_->actExport->setEnabled(true);
  EXPECT_EQ(window_->vst->TopLevelCount(), 2);
  chosen_ = QString::fromStdString(Path("again.csv"));
  window_->actExport->trigger();
  EXPECT_FALSE(std::filesystem::exists(Path("again_1.csv")));
  const std::string again = ReadFile(Path("again.csv"));
  EXPECT_NE(again.find("\"C:/a.txt\",10,"), std::string::npos) << again;
  EXPECT_NE(again.find("\"D:/b.txt\",20,"), std::string::npos) << again;
}

TEST_F(WindowExportTest, DumpWithItsQuestionsAndRefusals) {
  const std::string image = veltrum::testing::SmallImage("window-dump", {});
  sources_.Drives = {TDriveInfo{"/mnt/image", QStringLiteral("IMAGE"), true}, TDriveInfo{"/", QString(), false}};
  window_->Seams().VolumeAccess.NtfsVolumeOf = [image](const std::string& path) -> std::optional<std::string> {
    if (path == "/mnt/image") return image;
    return std::nullopt;
  };
  window_->FillDriveList();
  const int ntfs = FindTargetByText(window_->ScanTargets(), DriveEntryText("/mnt/image", QStringLiteral("IMAGE")));
  ASSERT_GE(ntfs, 0);

  // Not an NTFS entry: the warning, no dialog.
  window_->cbDrive->setCurrentIndex(FindTargetByText(window_->ScanTargets(), DriveEntryText("/", QString())));
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Warning), 1);
  EXPECT_TRUE(suggestions_.empty());

  window_->cbDrive->setCurrentIndex(ntfs);
  exports::testing::WriteFile(Path("volume.mft"), "old");
  chosen_ = QString::fromStdString(Path("volume.mft"));
  messages_.Answers = {mrNo};
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(ReadFile(Path("volume.mft")), "old");
  EXPECT_EQ(window_->lblStatus->text(), QStringLiteral("MFT dump cancelled"));

  messages_.Answers = {mrYes};
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Information), 1);
  EXPECT_EQ(window_->lblStatus->text(), QStringLiteral("MFT dump complete"));
  EXPECT_TRUE(window_->panTop->isEnabled());
  EXPECT_FALSE(window_->Busy());
  scan::TNTFS_FILES dump(scan::TDumpSource{Path("volume.mft")}, false);
  dump.ProcessMFTRecords(true);
  EXPECT_FALSE(dump.WasError) << dump.ErrorMEssage.English();

  // A file that cannot be made: the box says why, the status line keeps the waiting text
  // the dump began with.
  chosen_ = QString::fromStdString(Path("no such folder/volume.mft"));
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Error), 1);
  EXPECT_EQ(window_->lblStatus->text().toStdString(), "Please wait while the MFT is dumped...");
  EXPECT_TRUE(window_->panTop->isEnabled());

  // Not allowed to read the volume: the restart hint, nothing written.
  elevated_ = false;
  chosen_ = QString::fromStdString(Path("refused"));
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Warning), 4);  // the non-NTFS entry, two overwrite questions, this
  EXPECT_FALSE(std::filesystem::exists(Path("refused.mft")));
}

// The dump is offered for the targets it dumps, as the unattended run dumps them: an NTFS
// image however it was named, never a drive read by enumeration or a listing read back.
TEST_F(WindowExportTest, DumpIsOfferedForTheTargetsItDumps) {
  const std::string image = veltrum::testing::SmallImage("offered-dump", {});
  sources_.Drives = {TDriveInfo{"/", QString(), false}};
  window_->Seams().VolumeAccess.NtfsVolumeOf = [image](const std::string& path) -> std::optional<std::string> {
    if (path == image) return image;
    return std::nullopt;
  };
  window_->FillDriveList();
  const auto offered = [this] {
    emit window_->fileMenu->aboutToShow();
    return window_->dumpFileTableItem->isEnabled();
  };
  window_->cbDrive->setCurrentIndex(FindTargetByText(window_->ScanTargets(), DriveEntryText("/", QString())));
  EXPECT_FALSE(offered()) << "a drive read by enumeration";
  EXPECT_FALSE(window_->dumpFileTableItem->toolTip().isEmpty()) << "greyed without a reason";

  window_->ScanCommandLineTarget(image);
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_TRUE(offered()) << "an NTFS image";
  chosen_ = QString::fromStdString(Path("image.mft"));
  window_->dumpFileTableItem->trigger();
  EXPECT_EQ(MessagesOf(TMessageIcon::Information), 1) << "not dumped";
  EXPECT_EQ(MessagesOf(TMessageIcon::Warning), 0);

  window_->ScanCommandLineTarget(Path("image.mft"));
  EXPECT_EQ(window_->SelectedTarget()->Type, DT_MFTFILE);
  EXPECT_FALSE(offered()) << "a dump read back";
}

TEST_F(WindowExportTest, CommandLineTargetsSelectTheirEntryAndScan) {
  test::MakeFixtureTree(Path("tree"), 5);
  sources_.Drives = {TDriveInfo{"/", QString(), false}};
  window_->FillDriveList();
  // No process argument here: the first show scans nothing, later ones never.
  window_->ProcessCommandLine();
  EXPECT_TRUE(window_->Results().Loaded.empty());
  // The first show hands the command line to the next pass of the event loop: the first
  // scan waits for no timer of its own.
  EXPECT_EQ(window_->timStartActivate->interval(), 0);

  window_->ScanCommandLineTarget(Path("tree") + "/");
  EXPECT_EQ(window_->SelectedTarget()->Type, DT_FOLDER);
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_EQ(window_->vst->TopLevelCount(), 1);
  EXPECT_EQ(window_->Results().CurrentDrive, QString::fromStdString(Path("tree")));

  // An exported CSV, its extension in upper case, is read back as a CSV target.
  chosen_ = QString::fromStdString(Path("tree.CSV"));
  window_->actExport->trigger();
  window_->ScanCommandLineTarget(Path("tree.CSV"));
  EXPECT_EQ(window_->SelectedTarget()->Type, DT_CSVFILE);
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_NE(FindNodeByPath(*window_->vst, QString::fromStdString(Path("tree/d4/f3")).toStdU16String()), nullptr);

  // A missing target or a file of another kind changes nothing.
  const int selected = window_->cbDrive->currentIndex();
  window_->ScanCommandLineTarget(Path("nowhere"));
  window_->ScanCommandLineTarget(Path("tree/d1/f0"));
  EXPECT_EQ(window_->cbDrive->currentIndex(), selected);
}

// The save dialogs start where the user last saved a file of the same kind (the home
// folder the first time), also after a restart, and name their filters.
TEST_F(WindowExportTest, DialogsStartInTheLastFolderOfTheirKind) {
  test::MakeFixtureTree(Path("tree"), 4);
  Load({Path("tree")});
  std::filesystem::create_directories(Path("csv here"));
  std::filesystem::create_directories(Path("images"));
  chosen_ = QString::fromStdString(Path("csv here/a.csv"));
  window_->actExport->trigger();
  EXPECT_EQ(QFileInfo(suggestions_.at(0)).absolutePath(), QDir::homePath());
  EXPECT_EQ(filters_.at(0), QStringLiteral("CSV files (*.csv *.CSV);;All Files (*)"));

  imageChoice_ = TTreemapImageChoice{64, 48, false};
  chosen_ = QString::fromStdString(Path("images/map.png"));
  window_->actExportTreemap->trigger();
  EXPECT_EQ(QFileInfo(suggestions_.at(1)).absolutePath(), QDir::homePath());  // another kind
  EXPECT_EQ(filters_.at(1), QStringLiteral("PNG images (*.png *.PNG)"));

  chosen_ = QString::fromStdString(Path("csv here/types.csv"));
  window_->actExportFileTypes->trigger();
  EXPECT_EQ(QFileInfo(suggestions_.at(2)).absolutePath(), QString::fromStdString(Path("csv here")));
  window_->actExportTreemap->trigger();
  EXPECT_EQ(QFileInfo(suggestions_.at(3)).absolutePath(), QString::fromStdString(Path("images")));

  // Kept in the settings: after a restart, opening a CSV file to scan begins there too.
  window_->close();
  window_ = MakeWindow();
  QString openStart, openFilter;
  TScanPickers pickers;
  pickers.OpenFile = [&](QWidget*, const QString&, const QString& start, const QString& filter) {
    openStart = start;
    openFilter = filter;
    return QString();
  };
  SetScanPickers(pickers);
  window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_CSVFILE));
  window_->btnScan->click();
  EXPECT_EQ(openStart, QString::fromStdString(Path("csv here")));
  EXPECT_EQ(openFilter, filters_.at(0));
}

}  // namespace
}  // namespace veltrum::mainwindow
