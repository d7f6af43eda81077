// The folder tree, the file list and the search box in the window over a scanned
// fixture folder: navigation commands, the list build and its rebuild after typing,
// typing into the list, and screenshots of both views in both appearances.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../scan/ScanFixture.h"
#include "../window/WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/program/TextClipProbe.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/views/FileListState.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "tests/support/Shots.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kDeadlineMs = 5000;

class WindowViews : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    const std::string tree = Folder() + "/tree";
    for (const auto& [name, size] : {std::pair{"docs/a.log", 5000}, {"docs/b.log", 3000}, {"docs/c.txt", 100},
                                     {"docs/d.txt", 200}, {"docs/<72000>.txt", 1500}, {"media/movie.bin", 90000},
                                     {"media/song.mp3", 40000}, {".cache/x.tmp", 700}, {"top.log", 12000}})
      test::WriteFileOfSize(tree + "/" + name, static_cast<std::size_t>(size));
    TScanPickers pickers;
    pickers.SelectFolder = [tree](QWidget*, const QString&, const QString&) { return QString::fromStdString(tree); };
    pickers.OpenFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    SetScanPickers(pickers);
    window_ = MakeWindow();
    window_->Seams().TargetSources = [] { return TScanTargetSources{}; };
    window_->FillDriveList();
    window_->resize(1100, 640);
    Scan();
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }
  void Scan() {
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
    window_->startScan(TfrmVeltrumMain::TScanSender::Button);
    ASSERT_TRUE(window_->Views().TreeLoaded());
    window_->vst->ClearSelection();  // a scan selects the root row; each test selects its own rows
  }
  TTreeGridView& Tree() { return *window_->vst; }
  TTreeGridView& Files() { return *window_->vstFiles; }
  grid::PGridNode TreeNode(const std::string& relative) {
    const std::string path = Folder() + "/tree" + (relative.empty() ? "" : "/" + relative);
    return FindNodeByPath(Tree(), QString::fromStdString(path).toStdU16String());
  }
  std::vector<QString> ListedNames() {
    std::vector<QString> names;
    for (auto node = Files().GetFirstChildNoInit(Files().RootNode()); node; node = Files().GetNextSiblingNoInit(node))
      names.push_back(QString::fromStdU16String(std::u16string(scan::RecordName(*NodeData(Files(), node)->MFTRecord))));
    return names;
  }
  void ShowFilesPage() { window_->pageTabs->setCurrentWidget(window_->tsFiles); }
  void Search(const QString& text) {
    window_->edFileSearch->setText(text);
    window_->Views().applySearchFilter();
  }

  std::unique_ptr<TfrmVeltrumMain> window_;
};

TEST_F(WindowViews, SelectParentSkipsTheGroupingNodeAndReselectChildReturns) {
  const grid::PGridNode file = TreeNode("docs/a.log");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(NodeData(Tree(), file->Parent)->GroupFlag, 1);
  Tree().SetFocusedNode(file);
  window_->actSelectParent->trigger();
  ASSERT_EQ(Tree().SelectedCount(), 1u);
  EXPECT_EQ(Tree().GetSortedSelection(false).front(), TreeNode("docs"));
  EXPECT_TRUE(window_->actReselectChild->isEnabled());
  window_->actReselectChild->trigger();
  EXPECT_EQ(Tree().GetSortedSelection(false).front(), file);
  EXPECT_FALSE(window_->actReselectChild->isEnabled());
  // A rescan clears the tree: "Reselect Child" must not reach a freed node.
  Tree().SetFocusedNode(file);
  window_->actSelectParent->trigger();
  Scan();
  EXPECT_EQ(window_->Views().LastChildNode(), nullptr);
  EXPECT_FALSE(window_->actReselectChild->isEnabled());
}

TEST_F(WindowViews, SelectionStatusCountsAGroupingNodesFilesOnceAndFollowsTheUnit) {
  const grid::PGridNode file = TreeNode("docs/a.log");
  Tree().SetSelected(file->Parent, true);  // the grouping node: its five files
  Tree().SetSelected(file, true);          // below a counted node: not again
  window_->Views().UpdateTreeSelectionStatus();
  const auto panel = [&](int index) {
    return window_->sbTree->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[index]->text();
  };
  EXPECT_EQ(panel(0), "Selected Files: 5  Total Size: 9.6 KB");
  window_->actDisplayBytes->trigger();
  EXPECT_EQ(panel(0), "Selected Files: 5  Total Size: 9,800");
  window_->actDisplayKB->trigger();
  EXPECT_EQ(window_->FormatSize(0), "0.0 KB");
}

TEST_F(WindowViews, ResetExpansionLeavesTheOnlyTargetOpenOneLevel) {
  Tree().SetExpanded(TreeNode("docs"), true);
  Tree().SetSelected(TreeNode("docs"), true);
  window_->actResetTreeExpansion->trigger();
  EXPECT_TRUE(Tree().Expanded(TreeNode("")));
  EXPECT_FALSE(Tree().Expanded(TreeNode("docs")));
  EXPECT_EQ(Tree().SelectedCount(), 0u);
}

TEST_F(WindowViews, FileListBuildsOnItsFirstVisitAndFollowsTheSearch) {
  // Editing the search box before the first visit builds nothing.
  window_->edFileSearch->setText(QStringLiteral("x"));
  EXPECT_FALSE(window_->timFilter->isActive());
  window_->edFileSearch->clear();
  EXPECT_FALSE(window_->Views().FileList().Built());
  ShowFilesPage();
  ASSERT_TRUE(window_->Views().FileList().Built());
  const std::vector<QString> all = ListedNames();
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all.front(), "movie.bin");
  // A second visit keeps the list as it is.
  const grid::PGridNode first = Files().GetFirstChildNoInit(Files().RootNode());
  window_->pageTabs->setCurrentWidget(window_->tsTree);
  ShowFilesPage();
  EXPECT_EQ(Files().GetFirstChildNoInit(Files().RootNode()), first);
  Search("*.log");
  EXPECT_EQ(ListedNames(), (std::vector<QString>{"top.log", "a.log", "b.log"}));
  // The header: another column sorts ascending (names in tree order), the same flips.
  const auto click = [&](int column) {
    grid::TGTHeaderHitInfo hit;
    hit.Column = column;
    Files().OnHeaderClick(&Files().Header(), hit);
  };
  click(0);
  EXPECT_EQ(ListedNames(), (std::vector<QString>{"a.log", "b.log", "top.log"}));
  click(0);
  EXPECT_EQ(ListedNames(), (std::vector<QString>{"top.log", "b.log", "a.log"}));
  click(2);
  EXPECT_EQ(ListedNames(), (std::vector<QString>{"top.log", "a.log", "b.log"}));
  Search("docs/");  // path mode
  EXPECT_EQ(ListedNames().size(), 5u);
  Search("=folders");
  EXPECT_EQ(ListedNames().size(), 4u);  // the root and its three folders
  window_->cbMaxFiles->setCurrentIndex(window_->cbMaxFiles->findData(100));
  Search("");
  EXPECT_EQ(ListedNames().size(), 9u);
}

// The file list's summary counts the files it still shows as there: one removed since
// the list was made is struck out, not counted.
TEST_F(WindowViews, FileListSummaryLeavesOutWhatWasRemoved) {
  ShowFilesPage();
  const auto summary = [&] {
    return window_->sbFiles->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[2]->text();
  };
  EXPECT_EQ(summary(), "(9 files  Total Size: 148.9 KB)");
  window_->FolderMonitors().OnFolderRemoved(QString::fromStdString(Folder() + "/tree/media").toStdU16String(),
                                            u"movie.bin");
  window_->FolderMonitors().SettlePendingRemovals();
  EXPECT_EQ(ListedNames().size(), 9u) << "struck out, still listed";
  EXPECT_EQ(summary(), "(8 files  Total Size: 61.0 KB)");
  Search(QStringLiteral("matches-no-file"));
  EXPECT_TRUE(ListedNames().empty());
  EXPECT_EQ(summary(), "(0 files  Total Size: 0)") << "a search that finds nothing says so";
}

// A new scan forgets the path the pointer rested on in the previous results.
TEST_F(WindowViews, ANewScanForgetsThePathUnderThePointer) {
  const auto pointedPath = [&](QStatusBar* bar) {
    return bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[1]->text();
  };
  Tree().OnHotChange(&Tree(), nullptr, TreeNode("docs"));
  ShowFilesPage();
  Files().OnHotChange(&Files(), nullptr, Files().GetFirstChildNoInit(Files().RootNode()));
  ASSERT_EQ(pointedPath(window_->sbTree), QString::fromStdString(Folder() + "/tree/docs"));
  ASSERT_FALSE(pointedPath(window_->sbFiles).isEmpty());
  Scan();
  EXPECT_EQ(pointedPath(window_->sbTree), "");
  EXPECT_EQ(pointedPath(window_->sbFiles), "");
}

TEST_F(WindowViews, TypingRestartsTheSearchOnce500MsAfterTheLastKey) {
  window_->show();
  ShowFilesPage();
  QSignalSpy rebuilds(window_->timFilter, &QTimer::timeout);
  window_->edFileSearch->setFocus();
  QTest::keyClicks(window_->edFileSearch, QStringLiteral("log"));
  EXPECT_TRUE(window_->timFilter->isActive());
  EXPECT_EQ(ListedNames().size(), 9u);  // nothing rebuilt while typing
  EXPECT_TRUE(QTest::qWaitFor([&] { return ListedNames().size() == 3u; }, kDeadlineMs));
  EXPECT_EQ(rebuilds.count(), 1);
  EXPECT_FALSE(window_->timFilter->isActive());
  // Colouring the conditions leaves the native editing alone: a selection survives it.
  window_->edFileSearch->setText(QStringLiteral("s>10M log"));
  window_->edFileSearch->setSelection(0, 5);
  QTest::keyRelease(window_->edFileSearch, Qt::Key_Shift);
  EXPECT_EQ(window_->edFileSearch->selectedText(), "s>10M");
  EXPECT_EQ(window_->edFileSearch->text(), "s>10M log");
}

TEST_F(WindowViews, ALetterTypedInTheListMovesToTheSearchBox) {
  window_->show();
  ShowFilesPage();
  Files().setFocus();
  QTest::keyClick(&Files(), Qt::Key_Space);
  EXPECT_EQ(window_->edFileSearch->text(), "");
  QTest::keyClick(&Files(), Qt::Key_M);
  EXPECT_EQ(window_->edFileSearch->text(), "m");
  EXPECT_EQ(QApplication::focusWidget(), window_->edFileSearch);
}

// The folder tree, the file list and the search box in the light and the dark theme, and
// the tree with large icons, shown to a person: each drawn whole, the dark ones darker.
TEST_F(WindowViews, Screenshots) {
  window_->show();
  const grid::PGridNode docs = TreeNode("docs");
  Tree().SetExpanded(docs, true);
  Tree().SetExpanded(TreeNode("docs")->FirstChild, true);
  Tree().SetSelected(TreeNode("media"), true);
  Tree().SetFocusedNode(TreeNode("media"));
  // Each view's picture, light then dark.
  std::map<std::string, std::vector<QImage>> shots;
  const auto take = [&shots](QWidget& widget, const std::string& view, const std::string& theme) {
    const QImage shot = widget.grab().toImage();
    EXPECT_TRUE(veltrum::testing::IsDrawn(shot, widget.size())) << view << ", " << theme;
    SaveShot(shot, "views-" + view + "-" + theme + ".png");
    shots[view].push_back(shot);
  };
  for (const bool dark : {false, true}) {
    window_->SetupVeltrumTheme(dark ? 2 : 1);
    window_->pageTabs->setCurrentWidget(window_->tsTree);
    Tree().setFocus();
    QApplication::processEvents();
    const std::string theme = dark ? "dark" : "light";
    take(Tree(), "folder-tree", theme);
    ShowFilesPage();
    Search("*.txt|movie");
    Files().SetSelected(Files().GetFirstChildNoInit(Files().RootNode()), true);
    Files().setFocus();
    QApplication::processEvents();
    take(*window_->tsFiles, "file-list", theme);
    window_->edFileSearch->setText(QStringLiteral("s>10M \"a>b\" s> 1K *.log namelen>8"));
    window_->edFileSearch->setFocus();
    QApplication::processEvents();
    take(*window_->panSearch, "search-box", theme);
  }
  for (const auto& [view, pair] : shots) EXPECT_TRUE(veltrum::testing::IsDarkTheme(pair[1], pair[0])) << view;
  window_->SetupVeltrumTheme(1);
  // Rows above 21 pixels take the large pictures, stretched to the row.
  window_->pageTabs->setCurrentWidget(window_->tsTree);
  Tree().SetRowHeight(30);
  QApplication::processEvents();
  take(Tree(), "folder-tree", "large-icons");
}

// ---- Figures at the pane's edge ---------------------------------------------------------
// A figure is marked ("###") only where its column is too narrow for it: scrolled
// sideways, a column the pane's edge cuts still holds its figures whole, drawn in the
// column and cut by the edge as every cell there is.

// The texts the view's rows show as marks.
std::vector<QString> Marks(TTreeGridView& view) {
  std::vector<QString> marks;
  for (const QString& text : PaintedTexts(*view.viewport()))
    if (!text.isEmpty() && text.count(u'#') == text.size()) marks.push_back(text);
  return marks;
}

// The view scrolled sideways over its whole width, a few pixels at a time: no figure is
// marked anywhere.
void ExpectNoMarksAnywhere(TTreeGridView& view) {
  const int range = static_cast<int>(view.RangeX()) - view.ClientWidth();
  ASSERT_GT(range, 0) << view.objectName().toStdString() << " does not scroll sideways";
  for (int offset = 0; offset <= range; offset += 3) {
    view.SetOffsetX(-offset);
    QApplication::processEvents();
    const std::vector<QString> marks = Marks(view);
    ASSERT_TRUE(marks.empty()) << view.objectName().toStdString() << " scrolled by " << offset << " shows "
                               << marks.front().toStdString();
  }
}

TEST_F(WindowViews, AFolderTreeScrolledSidewaysShowsItsFiguresWhole) {
  window_->show();
  window_->resize(960, 640);  // the window at its narrowest: the tree scrolls sideways
  Tree().FullExpand();
  QApplication::processEvents();
  ExpectNoMarksAnywhere(Tree());
}

TEST_F(WindowViews, AFileListScrolledSidewaysShowsItsFiguresWhole) {
  window_->show();
  ShowFilesPage();
  QApplication::processEvents();
  Files().SetColumnWidth(0, Files().ClientWidth());  // names widened by the user
  ExpectNoMarksAnywhere(Files());
}

// Marks stay where the column itself is too narrow for its figures.
TEST_F(WindowViews, AColumnNarrowerThanItsFiguresShowsMarks) {
  window_->show();
  QApplication::processEvents();
  Tree().Header().Columns()[2].SetWidth(36);  // Size, before it is fitted again
  EXPECT_FALSE(Marks(Tree()).empty());
}

}  // namespace
}  // namespace veltrum::mainwindow
