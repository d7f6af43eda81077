// The window's treemap and file-type table over a scanned fixture tree: the table's rows
// and its type-name sort, "Select" inside a collapsed folder, the picture on screen and in
// a grey image file, click, Ctrl-click, double-click zoom and the splitter's limit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "../scan/ScanFixture.h"
#include "../window/WindowFixture.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/export/ExportCommands.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/Theme.h"
#include "scan/RecordCounts.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/treemap/ExtNodeData.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/treemap/FolderTreeTreemap.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "platform/pure/AsciiText.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/treemap/TreemapViewState.h"
#include "mainwindow/treemap/core/TreemapColors.h"
#include "mainwindow/views/FileTypeIconLookup.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewRows.h"
#include "mainwindow/window/ActionTable.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"
#include "treegrid/GridTreeOptions.h"

namespace veltrum::mainwindow {
namespace {

using test::WriteFileOfSize;

class TreemapWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    TScanPickers pickers;
    pickers.SelectFolder = [this](QWidget*, const QString&, const QString&) { return picked_; };
    pickers.OpenFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    SetScanPickers(pickers);
    window_ = MakeWindow();
    window_->Treemap().FileAssociations().Source = [](const QString& ext) {
      TFileTypeInfo info;
      if (ext == QStringLiteral(".TXT")) info.Description = QStringLiteral("Plain text");
      if (ext == QStringLiteral(".LOG")) info.Description = QStringLiteral("Log file");
      return info;
    };
    window_->FillDriveList();
    // The folder tree selects several items, as its view sets up.
    grid::TGridTreeOptions& options = window_->vst->TreeOptions();
    options.SetSelectionOptions(options.SelectionOptions() | grid::toMultiSelect);
    window_->resize(1000, 760);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }
  std::string Tree() const { return Folder() + "/tree"; }
  // a.TXT and b.txt count as one type, readme and a too-long extension as none; the
  // four files of sub sit below a grouping node.
  void ScanFixture() {
    WriteFileOfSize(Tree() + "/a.TXT", 100000);
    WriteFileOfSize(Tree() + "/b.txt", 50000);
    WriteFileOfSize(Tree() + "/readme", 30000);
    WriteFileOfSize(Tree() + "/x.abcdefghijklmnopq", 20000);
    WriteFileOfSize(Tree() + "/sub/c.log", 10000);
    WriteFileOfSize(Tree() + "/sub/d.LOG", 5000);
    WriteFileOfSize(Tree() + "/sub/e.log", 1000);
    WriteFileOfSize(Tree() + "/sub/f.dat", 7000);
    picked_ = QString::fromStdString(Tree());
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
    window_->btnScan->click();
    ASSERT_EQ(window_->vst->TopLevelCount(), 1);
  }
  grid::PGridNode Node(const std::string& relative) {
    return FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + relative).toStdU16String());
  }
  QPoint CentreOf(grid::PGridNode node) {
    TFolderTreeTreemap map(*window_->vst);
    const treemap::TctRectangle* r = map.TreemapRect(TFolderTreeTreemap::ToTreemap(node));
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    return QPoint(static_cast<int>((*r)[treemap::kLeft] + (*r)[treemap::kWidth] / 2),
                  static_cast<int>((*r)[treemap::kTop] + (*r)[treemap::kHeight] / 2));
  }
  std::vector<std::string> Extensions() {
    std::vector<std::string> rows;
    for (auto n = window_->vstExt->GetFirstNoInit(); n; n = window_->vstExt->GetNextNoInit(n))
      rows.emplace_back(window_->vstExt->GetNodeData<TExtNodeData>(n)->Ext.View());
    return rows;
  }

  QString picked_;
  std::unique_ptr<TfrmVeltrumMain> window_;
};

TEST_F(TreemapWindowTest, TypeTableRowsFollowTheScanAndSortByTypeNameAfterFetching) {
  ScanFixture();
  EXPECT_EQ(Extensions(), (std::vector<std::string>{".txt", "", ".log", ".dat"}));
  const auto& rows = window_->Treemap().TreemapView().ExtSizes.Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Count, 2);
  EXPECT_EQ(rows[0].Size, 150000u);
  EXPECT_EQ(rows[1].Count, 2);  // readme and the 17-character extension
  EXPECT_EQ(rows[2].Count, 3);  // .log and .LOG
  const auto first = window_->vstExt->GetFirstNoInit();
  EXPECT_NEAR(window_->vstExt->GetNodeData<TExtNodeData>(first)->Percent, 150000.0 * 100 / 223000, 0.01);
  const auto& top = window_->ViewOptions().TreemapColors.ExtSizesTop12();
  EXPECT_EQ(top[0], u".txt");
  EXPECT_EQ(top[1], u"");
  EXPECT_EQ(top[4], u"*");
  EXPECT_EQ(top[11], u"*");

  // The first click on "File Type" fetches every name, then sorts by them (the empty
  // extension as an empty name, an unknown type by its extension).
  window_->vstExt->OnHeaderClick(nullptr, grid::TGTHeaderHitInfo{0, 0, Qt::LeftButton, {}, false, 0, {}});
  EXPECT_EQ(Extensions(), (std::vector<std::string>{"", ".dat", ".log", ".txt"}));
  EXPECT_EQ(window_->vstExt->GetNodeData<TExtNodeData>(window_->vstExt->GetNextNoInit(window_->vstExt->GetFirstNoInit()))
                ->Description.Length,
            0);  // .dat has no type name: nothing stored
  const grid::PGridNode last = window_->vstExt->GetLastNoInit();
  EXPECT_EQ(window_->vstExt->GetNodeData<TExtNodeData>(last)->Description.View(), "Plain text");
  SaveShot(window_->vstExt->grab().toImage(), "file-type-table.png");
}

TEST_F(TreemapWindowTest, SelectOnAnExtensionSelectsItsFilesInsideCollapsedFolders) {
  ScanFixture();
  grid::PGridNode logRow = nullptr;
  for (auto n = window_->vstExt->GetFirstNoInit(); n; n = window_->vstExt->GetNextNoInit(n)) {
    if (window_->vstExt->GetNodeData<TExtNodeData>(n)->Ext.View() == ".log") logRow = n;
  }
  ASSERT_NE(logRow, nullptr);
  ASSERT_FALSE(window_->vst->Expanded(Node("/sub")));
  window_->popExt->setProperty("row", QVariant::fromValue(reinterpret_cast<quintptr>(logRow)));
  window_->mnuExtSelect->trigger();
  EXPECT_EQ(window_->vst->SelectedCount(), 3u);
  EXPECT_TRUE(window_->vst->Selected(Node("/sub/d.LOG")));
  // The empty extension selects nothing and clears the selection.
  window_->popExt->setProperty("row", QVariant::fromValue(reinterpret_cast<quintptr>(window_->vstExt->GetNextNoInit(
                                          window_->vstExt->GetFirstNoInit()))));
  window_->mnuExtSelect->trigger();
  EXPECT_EQ(window_->vst->SelectedCount(), 0u);
}

// A type is one thing wherever it shows: the type table's row, the files its "Select"
// picks, the treemap's colour and the tree's icon group the same names, letters compared
// by ASCII case only.
TEST_F(TreemapWindowTest, EveryViewAgreesOnANamesType) {
  const std::vector<std::string> names = {"up.C", "low.c", "trailing.", "...", "e1.\xC3\xA9", "e2.\xC3\x89", "plain"};
  for (const std::string& name : names) WriteFileOfSize(Tree() + "/" + name, 1000);
  picked_ = QString::fromStdString(Tree());
  window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
  window_->btnScan->click();
  ASSERT_EQ(window_->vst->TopLevelCount(), 1);

  std::map<std::string, std::set<std::string>> typeOf;  // row's key -> the names it selects
  for (auto row = window_->vstExt->GetFirstNoInit(); row; row = window_->vstExt->GetNextNoInit(row)) {
    const std::string key(window_->vstExt->GetNodeData<TExtNodeData>(row)->Ext.View());
    window_->popExt->setProperty("row", QVariant::fromValue(reinterpret_cast<quintptr>(row)));
    window_->mnuExtSelect->trigger();
    std::set<std::string>& members = typeOf[key];
    for (const std::string& name : names) {
      if (grid::PGridNode node = Node("/" + name); node && window_->vst->Selected(node)) members.insert(name);
    }
  }
  const std::map<std::string, std::set<std::string>> expected = {
      {".c", {"up.C", "low.c"}}, {".", {"trailing.", "..."}},  {".\xC3\xA9", {"e1.\xC3\xA9"}},
      {".\xC3\x89", {"e2.\xC3\x89"}}, {"", {}},  // no type: "Select" picks nothing
  };
  EXPECT_EQ(typeOf, expected);
  for (const auto& [key, members] : typeOf) {
    const std::u16string wide = QString::fromStdString(key).toStdU16String();
    for (const std::string& name : members) {
      const std::u16string own = QString::fromStdString(name).toStdU16String();
      EXPECT_EQ(treemap::ExtColorKey(own), wide) << name;
      EXPECT_EQ(platform::LowerAscii(FileTypeIconKey(own).toStdU16String()), wide) << name;
    }
  }
  EXPECT_TRUE(FileTypeIconKey(u"plain").isEmpty());
  EXPECT_TRUE(treemap::ExtColorKey(u"plain").empty());
}

TEST_F(TreemapWindowTest, PictureHasAFrameAndCells) {
  ScanFixture();
  // The layout settles after the scan; the map is redrawn once, at the final size.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window_->Treemap().TreemapPicture().size() == window_->pbTreemap->size(); }, 5000));
  const QImage& picture = window_->Treemap().TreemapPicture();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.format(), QImage::Format_BGR888);
  EXPECT_EQ(picture.size(), window_->pbTreemap->size());
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(3, picture.height() / 2), QColor(Qt::black));
  // The largest type has the first size-rank colour: a.TXT's cell is not background.
  const QPoint a = CentreOf(Node("/a.TXT"));
  const QColor cell = picture.pixelColor(a);
  EXPECT_NE(cell, toolkit::ToQColor(window_->ViewOptions().TreemapColors.tm_pallete[12]));
  EXPECT_GT(cell.red() + cell.green() + cell.blue(), 0);
  SaveShot(window_->pbTreemap->grab().toImage(), "treemap-colour.png");
  SaveShot(window_->grab().toImage(), "window-with-treemap.png");
}

TEST_F(TreemapWindowTest, ClickSelectsTheNodeCtrlClickTogglesDoubleClickZooms) {
  ScanFixture();
  const grid::PGridNode a = Node("/a.TXT"), b = Node("/b.txt"), c = Node("/sub/c.log");
  ASSERT_TRUE(a && b && c);
  const QPoint pa = CentreOf(a), pb = CentreOf(b), pc = CentreOf(c);
  window_->Treemap().onTreemapMousePress(Qt::LeftButton, Qt::NoModifier, pa.x(), pa.y());
  EXPECT_TRUE(window_->vst->Selected(a));
  EXPECT_EQ(window_->vst->SelectedCount(), 1u);
  window_->Treemap().onTreemapMousePress(Qt::LeftButton, Qt::ControlModifier, pb.x(), pb.y());
  EXPECT_EQ(window_->vst->SelectedCount(), 2u);
  window_->Treemap().onTreemapMousePress(Qt::LeftButton, Qt::ControlModifier, pb.x(), pb.y());
  EXPECT_FALSE(window_->vst->Selected(b));
  // A click in a collapsed folder expands the path to the file.
  window_->Treemap().onTreemapMousePress(Qt::LeftButton, Qt::NoModifier, pc.x(), pc.y());
  EXPECT_TRUE(window_->vst->Selected(c));
  EXPECT_TRUE(window_->vst->FullyVisible(c));
  window_->Treemap().onTreemapMouseMove(pc.x(), pc.y());
  EXPECT_EQ(window_->Treemap().TreemapView().HoverNode, c);
  EXPECT_TRUE(window_->pbTreemap->toolTip().startsWith(QString::fromStdString(Tree() + "/sub/c.log")));
  QLabel* pointed = window_->sbTree->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[1];
  EXPECT_EQ(pointed->text(), QString::fromStdString(Tree() + "/sub/c.log"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window_->pbTreemap, &leave);
  EXPECT_TRUE(pointed->text().isEmpty()) << "the path stays after the pointer left the map";
  EXPECT_EQ(window_->Treemap().TreemapView().HoverNode, nullptr);

  // Double click: zoom into the file's group, then (its root selected) out one level.
  window_->Treemap().onTreemapDoubleClick();
  const grid::PGridNode group = window_->vst->NodeParent(c);
  EXPECT_EQ(window_->Treemap().TreemapView().Root, group);
  EXPECT_TRUE(window_->actUnzoom->isEnabled());
  EXPECT_TRUE(window_->Treemap().TreemapView().DisableMouseDown);
  window_->Treemap().onTreemapMousePress(Qt::LeftButton, Qt::NoModifier, 10, 10);  // swallowed
  EXPECT_FALSE(window_->Treemap().TreemapView().DisableMouseDown);
  window_->vst->ClearSelection();
  window_->vst->SetSelected(group, true);
  window_->Treemap().onTreemapDoubleClick();
  EXPECT_EQ(window_->Treemap().TreemapView().Root, Node("/sub"));
  window_->Treemap().zoomOut();
  // Up to a single target's root: that is the whole map, so no zoom is left to undo.
  EXPECT_EQ(window_->Treemap().TreemapView().Root, nullptr);
  EXPECT_TRUE(window_->sbUnzoom->isHidden());
  EXPECT_FALSE(window_->actUnzoom->isEnabled());
  // Hiding the map forgets the zoom.
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/sub"), true);
  window_->Treemap().zoomIn();
  ASSERT_NE(window_->Treemap().TreemapView().Root, nullptr);
  window_->actShowTreemap->trigger();
  EXPECT_EQ(window_->Treemap().TreemapView().Root, nullptr);
}

// Zoom drops the keys typed while its map was drawn, and nothing else: a click on Unzoom
// and a timer that waited meanwhile run after the zoom has ended, not in the middle of it.
TEST_F(TreemapWindowTest, AClickAndATimerWaitingDuringAZoomRunAfterIt) {
  ScanFixture();
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/sub"), true);
  window_->Treemap().zoomIn();
  ASSERT_EQ(window_->Treemap().TreemapView().Root, Node("/sub"));
  ASSERT_TRUE(window_->sbUnzoom->isVisibleTo(window_.get()));
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/sub/c.log"), true);
  const QPoint centre = window_->sbUnzoom->rect().center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(window_->sbUnzoom, new QMouseEvent(type, centre, window_->sbUnzoom->mapToGlobal(centre),
                                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  bool zooming = true, timerRan = false, timerRanInside = false;
  QTimer::singleShot(0, window_.get(), [&] { timerRan = true, timerRanInside = zooming; });

  window_->Treemap().zoomIn();
  zooming = false;
  const grid::PGridNode group = window_->vst->NodeParent(Node("/sub/c.log"));
  EXPECT_EQ(window_->Treemap().TreemapView().Root, group) << "the click on Unzoom ran inside the zoom";
  EXPECT_FALSE(timerRan) << "the timer ran inside the zoom";
  ASSERT_TRUE(QTest::qWaitFor([&] { return timerRan && window_->Treemap().TreemapView().Root != group; }, 10000))
      << "the click or the timer waiting during the zoom was lost";
  EXPECT_FALSE(timerRanInside);
}

// F4 folds the tree back to its root and takes the map back to the whole of it.
TEST_F(TreemapWindowTest, F4FoldsTheTreeAndUnzoomsTheMap) {
  ScanFixture();
  window_->vst->SetExpanded(Node("/sub"), true);
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/sub"), true);
  window_->Treemap().zoomIn();
  ASSERT_EQ(window_->Treemap().TreemapView().Root, Node("/sub"));
  window_->vst->setFocus();
  QTest::keyClick(window_->vst, Qt::Key_F4);
  EXPECT_EQ(window_->Treemap().TreemapView().Root, nullptr);
  EXPECT_FALSE(window_->actUnzoom->isEnabled());
  EXPECT_TRUE(window_->sbUnzoom->isHidden());
  EXPECT_FALSE(window_->vst->Expanded(Node("/sub")));
  EXPECT_EQ(window_->vst->SelectedCount(), 0u);
}

// A click on the map selects in the tree and leaves it the keyboard: the arrow keys go
// on moving there. A double click on the map's label strip resets the tree's expansion
// and the zoom, as "Reset tree expansion" does.
TEST_F(TreemapWindowTest, MapClickKeepsTheTreesKeysAndTheStripsDoubleClickResetsTheTree) {
  ScanFixture();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  window_->vst->setFocus();
  const grid::PGridNode a = Node("/a.TXT"), sub = Node("/sub");
  ASSERT_TRUE(a && sub);
  QTest::mouseClick(window_->pbTreemap, Qt::LeftButton, Qt::NoModifier, CentreOf(a));
  EXPECT_TRUE(window_->vst->Selected(a));
  EXPECT_EQ(QApplication::focusWidget(), window_->vst);
  const grid::PGridNode before = window_->vst->FocusedNode();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_NE(window_->vst->FocusedNode(), before) << "the arrow key did not move in the tree";

  window_->vst->SetExpanded(sub, true);
  window_->vst->ClearSelection();
  window_->vst->SetSelected(sub, true);
  window_->Treemap().zoomIn();
  ASSERT_EQ(window_->Treemap().TreemapView().Root, sub);
  QTest::mouseDClick(window_->lblTreemapPath, Qt::LeftButton);
  EXPECT_FALSE(window_->vst->Expanded(sub));
  EXPECT_TRUE(window_->vst->Expanded(window_->vst->GetFirstChild(window_->vst->RootNode())));
  EXPECT_EQ(window_->vst->SelectedCount(), 0u);
  EXPECT_EQ(window_->Treemap().TreemapView().Root, nullptr);
  EXPECT_TRUE(window_->sbResetTreeExpansion->isHidden());
}

// The folder tree makes a folder's nodes only when it is opened; the map shows every
// file anyway, laid out from the records. It must be the same map, and a point must hit
// the same item, whether the nodes were there when it was drawn or made afterwards.
TEST_F(TreemapWindowTest, MapAndHitsAreTheSameWhetherTheNodesExistOrNot) {
  test::MakeFixtureTree(Tree(), 60);
  picked_ = QString::fromStdString(Tree());
  window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
  window_->btnScan->click();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window_->Treemap().TreemapPicture().size() == window_->pbTreemap->size(); }, 5000));
  grid::TBaseGridTree& tree = *window_->vst;
  EXPECT_EQ(tree.RootNode()->TotalCount, 1u + 1 + 60) << "the root and its folders only";
  const QImage drawnFromRecords = window_->Treemap().TreemapPicture().copy();

  // Hit tests make the nodes on the way to what they hit, with the cells it was drawn in.
  std::vector<std::pair<QPoint, std::u16string>> hits;
  for (int y = 6; y < drawnFromRecords.height() - 4; y += 23) {
    for (int x = 6; x < drawnFromRecords.width() - 4; x += 23) {
      bool inFreeSpace = false;
      const grid::PGridNode hit = window_->Treemap().TreemapItemAt(x, y, inFreeSpace);
      hits.push_back({QPoint(x, y), hit ? scan::GetFullPath(NodeData(tree, hit)->MFTRecord) : std::u16string()});
    }
  }
  const std::size_t files = std::count_if(hits.begin(), hits.end(), [](const auto& hit) {
    return hit.second.find(u"/f") != std::u16string::npos;
  });
  EXPECT_GT(files, hits.size() / 2);

  for (grid::PGridNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
  }
  EXPECT_EQ(tree.RootNode()->TotalCount - 1,
            window_->Results().Loaded[0].Scan->Records().size() + window_->Results().FileNodes.Records.size());
  window_->Treemap().FreeTreemapCache();
  window_->Treemap().DrawTreemap({.Force = true});
  EXPECT_EQ(window_->Treemap().TreemapPicture(), drawnFromRecords);
  for (const auto& [point, path] : hits) {
    bool inFreeSpace = false;
    const grid::PGridNode hit = window_->Treemap().TreemapItemAt(point.x(), point.y(), inFreeSpace);
    EXPECT_EQ(hit ? scan::GetFullPath(NodeData(tree, hit)->MFTRecord) : std::u16string(), path)
        << point.x() << "," << point.y();
  }
}

// Over the map of several targets, a target whose test under the pointer fails is passed
// over, and the pointer finds what it points at in the next one.
TEST_F(TreemapWindowTest, HoverPassesOverATargetThatCannotBeTested) {
  WriteFileOfSize(Tree() + "/one/a", 100000);
  WriteFileOfSize(Tree() + "/two/b", 200000);
  TScanTargetSources sources;
  sources.UserFolders = {QString::fromStdString(Tree() + "/one"), QString::fromStdString(Tree() + "/two")};
  window_->Seams().TargetSources = [&sources] { return sources; };
  window_->FillDriveList();
  test::ScanEveryListedTarget(*window_);
  grid::TBaseGridTree& tree = *window_->vst;
  ASSERT_EQ(window_->vst->TopLevelCount(), 2);
  const grid::PGridNode first = tree.GetFirstChildNoInit(tree.RootNode());
  const grid::PGridNode second = tree.GetNextSiblingNoInit(first);
  const QPoint inSecond = CentreOf(second);
  // The first target's rows cannot be made, which its test under the pointer asks for.
  int failures = 0;
  const grid::TGTInitChildrenEvent makeRows = tree.OnInitChildren;
  tree.OnInitChildren = [&](grid::TBaseGridTree* sender, grid::PGridNode node, std::uint32_t& count) {
    if (node == first) {
      ++failures;
      throw std::runtime_error("no rows");
    }
    makeRows(sender, node, count);
  };
  window_->Treemap().onTreemapMouseMove(inSecond.x(), inSecond.y());
  tree.OnInitChildren = makeRows;
  ASSERT_GT(failures, 0);
  // The second target's only file fills its cell.
  const grid::PGridNode hover = window_->Treemap().TreemapView().HoverNode;
  ASSERT_NE(hover, nullptr);
  const QString path = QString::fromStdU16String(scan::GetFullPath(NodeData(tree, hover)->MFTRecord));
  EXPECT_EQ(hover->Parent, second);
  EXPECT_TRUE(path == QString::fromStdString(Tree() + "/one/a") || path == QString::fromStdString(Tree() + "/two/b"));
  EXPECT_TRUE(window_->pbTreemap->toolTip().startsWith(path + QStringLiteral("\r\n")));
}

TEST_F(TreemapWindowTest, FreeSpaceCellTakesItsShareAndAnswersHoverWithoutOutline) {
  ScanFixture();
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  window_->Results().Loaded[0].Size.hastotalandfreespace = true;  // as a drive root would have
  window_->Results().Loaded[0].Size.totalspace = 4'000'000;
  window_->Results().Loaded[0].Size.freespace = 1'000'000;
  window_->actShowFreeSpace->trigger();
  ASSERT_TRUE(window_->actShowFreeSpace->isChecked());
  const int width = window_->Treemap().TreemapPicture().width();
  const treemap::TctRectangle& cell = window_->Treemap().TreemapView().FreeSpaceRect;
  EXPECT_EQ(cell[treemap::kX1], static_cast<float>(4 + (width - 8) * 3 / 4));
  EXPECT_EQ(cell[treemap::kX2], static_cast<float>(width - 4));
  EXPECT_EQ(window_->Treemap().TreemapView().FreeSpace, 1'000'000u);
  const int x = static_cast<int>(cell[treemap::kX1] + 20), y = window_->Treemap().TreemapPicture().height() / 2;
  window_->Treemap().onTreemapMouseMove(x, y);
  EXPECT_EQ(window_->Treemap().TreemapView().HoverNode, nullptr);
  EXPECT_TRUE(window_->pbTreemap->toolTip().startsWith(QStringLiteral("Free Space "))) << window_->pbTreemap->toolTip().toStdString();
  bool inFreeSpace = false;
  EXPECT_EQ(window_->Treemap().TreemapItemAt(x, y, inFreeSpace), nullptr);
  EXPECT_TRUE(inFreeSpace);
  SaveShot(window_->pbTreemap->grab().toImage(), "treemap-free-space.png");
}

// The map's hover texts give sizes as every other figure: the chosen unit and decimals.
TEST_F(TreemapWindowTest, HoverTextsFollowTheDisplayUnitAndDecimals) {
  ScanFixture();
  window_->Results().Loaded[0].Size.hastotalandfreespace = true;
  window_->Results().Loaded[0].Size.totalspace = 8'000'000;
  window_->Results().Loaded[0].Size.freespace = 2'000'000;
  window_->ViewOptions().TreeDecimals = 3;
  window_->actDisplayKB->trigger();
  window_->actShowFreeSpace->trigger();
  const grid::PGridNode file = Node("/sub/c.log");
  const QPoint centre = CentreOf(file);
  window_->Treemap().onTreemapMouseMove(centre.x(), centre.y());
  const scan::TMFT_RECORD& record = *NodeData(*window_->vst, file)->MFTRecord;
  EXPECT_EQ(window_->pbTreemap->toolTip(), QString::fromStdString(Tree()) + "/sub/c.log\r\nSize: 9.766 KB\r\nAllocated: " +
                                               window_->FormatSize(scan::ShownAllocated(record)));
  const treemap::TctRectangle& cell = window_->Treemap().TreemapView().FreeSpaceRect;
  window_->Treemap().onTreemapMouseMove(static_cast<int>(cell[treemap::kX1] + 10),
                                        window_->Treemap().TreemapPicture().height() / 2);
  EXPECT_EQ(window_->pbTreemap->toolTip(), QStringLiteral("Free Space 1,953.125 KB"));
}

TEST_F(TreemapWindowTest, ResizeRedrawsOnceItSettlesAndNeverDuringAScan) {
  ScanFixture();
  // At rest first: the layout's last steps may still have a redraw pending.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !window_->timTreemapResize->isActive() &&
               window_->Treemap().TreemapPicture().size() == window_->pbTreemap->size();
      },
      5000));
  const QSize before = window_->Treemap().TreemapPicture().size();
  window_->BusyState().Scanning = true;
  window_->resize(900, 700);
  // The map's box takes the new size once the layout has run; during a scan that arms
  // no redraw.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->pbTreemap->size() != before; }, 5000));
  EXPECT_FALSE(window_->timTreemapResize->isActive());
  EXPECT_EQ(window_->Treemap().TreemapPicture().size(), before);
  window_->BusyState().Scanning = false;
  window_->resize(1100, 800);
  EXPECT_EQ(window_->Treemap().TreemapPicture().size(), before);  // not in the middle of a resize
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window_->Treemap().TreemapPicture().size() == window_->pbTreemap->size(); }, 5000));
  EXPECT_NE(window_->Treemap().TreemapPicture().size(), before);
}

TEST_F(TreemapWindowTest, SplitterKeepsNinetyPixelsOfTreePage) {
  const int page = window_->tsTree->height();
  EXPECT_TRUE(window_->Treemap().treemapSplitterMayMove(page - 90));
  EXPECT_FALSE(window_->Treemap().treemapSplitterMayMove(page - 89));
}

// The file-type export writes the rows as the table shows them: sorted by any column, in
// either direction (a header's first click sorts one way, its second the other).
TEST_F(TreemapWindowTest, FileTypeExportFollowsTheTableInEveryOrder) {
  ScanFixture();
  const std::string file = Folder() + "/types.csv";
  window_->ExportCommands().Seams().ChooseSaveFile = [&file](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(file);
  };
  const auto exported = [&] {
    std::filesystem::remove(file);  // no overwrite question
    window_->actExportFileTypes->trigger();
    std::vector<std::string> rows;
    QFile csv(QString::fromStdString(file));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
    std::istringstream lines(csv.readAll().toStdString());
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) rows.push_back(line.substr(1, line.find("\",") - 1));
    return rows;
  };
  std::set<std::vector<std::string>> orders;
  for (const TFileTypeColumn& column : FileTypeColumns()) {
    if (column.Compare == nullptr) continue;
    for (const int click : {1, 2}) {
      grid::TGTHeaderHitInfo hit;
      hit.Column = column.Id;
      window_->vstExt->OnHeaderClick(nullptr, hit);
      SCOPED_TRACE(QStringLiteral("column %1, click %2").arg(column.Id).arg(click).toStdString());
      ASSERT_EQ(window_->vstExt->SortColumn(), column.Id);
      const std::vector<std::string> shown = Extensions();
      EXPECT_EQ(exported(), shown);
      orders.insert(shown);
    }
  }
  EXPECT_GT(orders.size(), 3u) << "the export once knew three orders";
}

// The percent bar is the folder tree's top-level bar, in the dark appearance too, and the
// colour swatch is flat when the map's cushions are.
TEST_F(TreemapWindowTest, TypeTableBarsAndSwatchesDrawAsTheTreeAndTheMapDo) {
  ScanFixture();
  struct LightAgain {
    ~LightAgain() { DarkAppearance = false; }
  } light;
  const grid::PGridNode top = window_->vstExt->GetFirstNoInit();  // .txt, two thirds of the space
  const auto pixel = [&](int column, int x) {
    const QRect cell = window_->vstExt->GetDisplayRect(top, column, false);
    return window_->vstExt->viewport()->grab().toImage().pixelColor(cell.left() + x, cell.center().y());
  };
  for (const bool dark : {false, true}) {
    DarkAppearance = dark;
    window_->vstExt->InvalidateTree();
    EXPECT_EQ(pixel(ext_column::Percent, 3), toolkit::ToQColor(BarColor(0, dark))) << "dark " << dark;
  }
  const auto swatchIsFlat = [&] {
    window_->vstExt->InvalidateTree();
    return pixel(ext_column::Swatch, 2) == pixel(ext_column::Swatch, 12);
  };
  EXPECT_FALSE(swatchIsFlat()) << "a cushion";
  window_->ViewOptions().GradientEnabled = false;
  EXPECT_TRUE(swatchIsFlat());
  SaveShot(window_->vstExt->grab().toImage(), "file-type-table-flat-dark.png");
}

// The type names come from the files' extensions as the table lists them: a C source
// file is no C++ source file because the cache keys its extensions in upper case.
TEST(FileTypeNames, AnExtensionIsLookedUpAsTheTableListsIt) {
  EXPECT_EQ(MimeFileTypeInfo(QStringLiteral(".C")).Description, MimeFileTypeInfo(QStringLiteral(".c")).Description);
  EXPECT_NE(MimeFileTypeInfo(QStringLiteral(".C")).Description, MimeFileTypeInfo(QStringLiteral(".cpp")).Description);
  exports::TMimeFileTypeNames names;
  EXPECT_EQ(names.TypeName(".c"), MimeFileTypeInfo(QStringLiteral(".C")).Description.toStdString());
}

TEST_F(TreemapWindowTest, NothingIsDrawnBeforeTheFirstScan) {
  window_->Treemap().DrawTreemap({.RebuildFileTypes = true, .Force = true});
  EXPECT_TRUE(window_->Treemap().TreemapPicture().isNull());
  EXPECT_TRUE(window_->Treemap().TreemapView().ExtSizes.Rows().empty());
}

// Every command shows one state wherever it appears: its entry in the main menu, in the
// treemap's context menu, the ".." button for Unzoom, and its key, which tells why it
// cannot run instead of doing nothing. One row per command of the action table, with the
// states it can run in:
//   f  the fresh window          s  scanned                  p  after Select Parent
//   z  zoomed into a folder      o  zoomed out to the target h  the treemap hidden
//   d  a desktop without a terminal, a build without an update address
//   b  while a second scan runs
struct TCommandStates {
  const char* Name;
  const char* AvailableIn;
};
constexpr const char* kEverywhere = "fspzohdb";
constexpr const char* kWithResults = "spzohdb";
constexpr const char* kNoScan = "fspzohd";
constexpr TCommandStates kCommandStates[] = {
    {"actScan", kNoScan},
    {"actSelectFolder", kNoScan},
    {"actSelectMultiple", kNoScan},
    {"actSelectCSV", kNoScan},
    {"actSelectMFT", kNoScan},
    {"actResetTreeExpansion", kWithResults},
    {"actSelectParent", kWithResults},
    {"actReselectChild", "p"},
    {"actShowFileTypes", kEverywhere},
    {"actShowTreemap", kEverywhere},
    {"actZoom", "spzodb"},
    {"actUnzoom", "z"},
    {"actExportTreemap", kWithResults},
    {"actOpen", kEverywhere},
    {"actExplorerHere", kWithResults},
    {"actCommandPromptHere", "spzohb"},
    {"actCopyPath", kWithResults},
    {"actDeleteRecycle", kWithResults},
    {"actDeleteNoRecycle", kWithResults},
    {"actProperties", kEverywhere},
    {"actExport", kWithResults},
    {"actExportVisible", kWithResults},
    {"actExportFileTypes", kWithResults},
    {"actDisplayDynamic", kEverywhere},
    {"actDisplayBytes", kEverywhere},
    {"actDisplayKB", kEverywhere},
    {"actDisplayMB", kEverywhere},
    {"actDisplayGB", kEverywhere},
    {"actDisplayTB", kEverywhere},
    {"actWindowsContextMenu", kEverywhere},
    {"actRunAsAdmin", kEverywhere},
    {"actRestartAsAdmin", kEverywhere},
    {"actCheckForUpdates", "fspzohb"},
    {"actCheckForUpdatesNow", "fspzohb"},
    {"actAutoScan", kEverywhere},
    {"actShowAllocatedSize", kEverywhere},
    {"actShowFreeSpace", kEverywhere},
    {"actShowTreemapFilenames", kEverywhere},
    {"actSetColors", kEverywhere},
    {"actLanguage", kNoScan},
};

class CommandStatesTest : public TreemapWindowTest {
 protected:
  // The context menu's entries by caption, with whether each is enabled.
  std::map<QString, bool> ContextMenuEntries() {
    std::map<QString, bool> entries;
    seams_.RunMenu = [&entries](QMenu& menu, const QPoint&) -> QAction* {
      for (const QAction* action : menu.actions()) entries[action->text()] = action->isEnabled();
      return nullptr;
    };
    InstallDesktopSeams();
    if (window_->vst->SelectedCount() > 0) window_->DesktopCommands().ShowShellContextMenu(window_->vst, QPoint(5, 5), true);
    return entries;
  }
  // Presses the command's key on the folder tree: the key of a command that cannot run
  // says why in the status bar, without a box, and the command does not run. The next
  // key takes the word away.
  void ExpectKeyTellsWhy(QAction* action) {
    const QKeyCombination key = action->shortcut()[0];
    int runs = 0;
    const QMetaObject::Connection counting = QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
    const std::size_t boxes = messages_.Requests.size();
    QTest::keyClick(window_->vst, key.key(), key.keyboardModifiers());
    QObject::disconnect(counting);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(messages_.Requests.size(), boxes) << "a box for a greyed key";
    EXPECT_EQ(window_->sbTree->currentMessage(), window_->CommandUnavailable(action)) << "the key says nothing";
    QTest::keyClick(window_->vst, Qt::Key_Shift);
    EXPECT_TRUE(window_->sbTree->currentMessage().isEmpty());
  }
  void ExpectStates(char state) {
    SCOPED_TRACE(std::string("state ") + state);
    window_->vst->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window_->vst);
    const std::map<QString, bool> menu = ContextMenuEntries();
    EXPECT_EQ(menu.empty(), state == 'f');
    for (const TCommandStates& row : kCommandStates) {
      SCOPED_TRACE(row.Name);
      QAction* action = window_->ActionByName(QString::fromLatin1(row.Name));
      ASSERT_NE(action, nullptr);
      const bool available = std::strchr(row.AvailableIn, state) != nullptr;
      EXPECT_EQ(action->isEnabled(), available);
      EXPECT_EQ(window_->CommandUnavailable(action).isEmpty(), available);
      if (const auto entry = menu.find(action->text()); entry != menu.end()) {
        EXPECT_EQ(entry->second, available) << "the context menu";
      }
      if (!available && !action->shortcut().isEmpty()) ExpectKeyTellsWhy(action);
    }
    EXPECT_EQ(window_->saveTreemapImageItem->isEnabled(), window_->actExportTreemap->isEnabled());
    EXPECT_EQ(window_->sbUnzoom->isVisibleTo(window_.get()), window_->actUnzoom->isEnabled());
  }
};

TEST_F(CommandStatesTest, EveryCommandShowsOneStateInEveryPlace) {
  ASSERT_EQ(std::size(kCommandStates), ActionEntries().size());
  for (std::size_t i = 0; i < ActionEntries().size(); ++i)
    ASSERT_STREQ(kCommandStates[i].Name, ActionEntries()[i].Name);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  ExpectStates('f');
  ScanFixture();
  ExpectStates('s');
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/a.TXT"), true);
  window_->vst->SetFocusedNode(Node("/a.TXT"));
  window_->actSelectParent->trigger();
  ExpectStates('p');
  window_->vst->ClearSelection();
  window_->vst->SetSelected(Node("/sub"), true);
  window_->actZoom->trigger();
  ASSERT_EQ(window_->Treemap().TreemapView().Root, Node("/sub"));
  ExpectStates('z');
  window_->actUnzoom->trigger();
  ExpectStates('o');
  window_->actShowTreemap->trigger();
  ExpectStates('h');
  window_->actShowTreemap->trigger();
  launcher_.terminal = false;
  seams_.UpdateEndpoint = QString();
  InstallDesktopSeams();
  ExpectStates('d');
  launcher_.terminal = true;
  seams_.UpdateEndpoint = QStringLiteral("http://127.0.0.1:1/check?v=4.05");
  InstallDesktopSeams();
  bool checkedDuringTheScan = false;
  QTimer::singleShot(0, window_.get(), [&] {  // inside the scan's own event processing
    ASSERT_TRUE(window_->Busy());
    ExpectStates('b');
    checkedDuringTheScan = true;
  });
  window_->btnScan->click();
  EXPECT_TRUE(checkedDuringTheScan);
}

// The 8-bit fields hold UTF-8: a cut never splits a character.
TEST(ExtNodeData, ShortStringsCutAtCharacterBoundaries) {
  TExtNodeData row{};
  const std::string twentyNineThenEuro = std::string(29, 'a') + "\xE2\x82\xAC";  // 32 bytes
  row.Ext.Assign(twentyNineThenEuro);
  EXPECT_EQ(row.Ext.View(), std::string(29, 'a'));
  row.Ext.Assign(".txt");
  EXPECT_EQ(row.Ext.View(), ".txt");
  const std::string names = std::string(79, 'n') + "\xC3\xA9";  // 81 bytes, the last character two
  row.Description.Assign(names);
  EXPECT_EQ(row.Description.Length, 79);
}

}  // namespace
}  // namespace veltrum::mainwindow
