// A figure is marked ("###") only where its column is too narrow for it: scrolled
// sideways, a column the pane's edge cuts still holds its figures whole, drawn in the
// column and cut by the edge as every cell there is.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <utility>
#include <vector>

#include "../scan/ScanFixture.h"
#include "../window/WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/program/TextClipProbe.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

class PaneEdgeFigures : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    const std::string tree = Folder() + "/tree";
    for (const auto& [name, size] : {std::pair{"docs/a.log", 5000}, {"docs/b.log", 3000}, {"docs/c.txt", 100},
                                     {"docs/d.txt", 200}, {"media/movie.bin", 1'234'567}, {"media/song.mp3", 40000},
                                     {"top.log", 12000}})
      test::WriteFileOfSize(tree + "/" + name, static_cast<std::size_t>(size));
    TScanPickers pickers;
    pickers.SelectFolder = [tree](QWidget*, const QString&, const QString&) { return QString::fromStdString(tree); };
    pickers.OpenFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    SetScanPickers(pickers);
    window_ = MakeWindow();
    window_->Seams().TargetSources = [] { return TScanTargetSources{}; };
    window_->FillDriveList();
    window_->resize(1100, 640);
    window_->show();
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
    window_->startScan(TfrmVeltrumMain::TScanSender::Button);
    ASSERT_TRUE(window_->Views().TreeLoaded());
    window_->vst->FullExpand();
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }
  // The texts the view's rows show as marks.
  static std::vector<QString> Marks(TTreeGridView& view) {
    std::vector<QString> marks;
    for (const QString& text : PaintedTexts(*view.viewport()))
      if (!text.isEmpty() && text.count(u'#') == text.size()) marks.push_back(text);
    return marks;
  }
  // The view scrolled sideways pixel by pixel over its whole width: no figure is marked.
  static void ExpectNoMarksAnywhere(TTreeGridView& view) {
    const int range = static_cast<int>(view.RangeX()) - view.ClientWidth();
    ASSERT_GT(range, 0) << view.objectName().toStdString() << " does not scroll sideways";
    for (int offset = 0; offset <= range; offset += 3) {
      view.SetOffsetX(-offset);
      QApplication::processEvents();
      const std::vector<QString> marks = Marks(view);
      EXPECT_TRUE(marks.empty()) << view.objectName().toStdString() << " scrolled by " << offset << " shows "
                                 << marks.front().toStdString();
      if (!marks.empty()) return;
    }
  }
  // The window at its narrowest: the folder tree's columns need more room than its pane.
  void NarrowTheTree() {
    window_->resize(960, 640);
    QApplication::processEvents();
  }

  std::unique_ptr<TfrmVeltrumMain> window_;
};

TEST_F(PaneEdgeFigures, AFolderTreeScrolledSidewaysShowsItsFiguresWhole) {
  NarrowTheTree();
  ExpectNoMarksAnywhere(*window_->vst);
}

TEST_F(PaneEdgeFigures, AFileListScrolledSidewaysShowsItsFiguresWhole) {
  window_->pageTabs->setCurrentWidget(window_->tsFiles);
  QApplication::processEvents();
  TTreeGridView& files = *window_->vstFiles;
  files.SetColumnWidth(0, files.ClientWidth());  // names widened by the user
  ExpectNoMarksAnywhere(files);
}

// Marks stay where the column itself is too narrow for its figures.
TEST_F(PaneEdgeFigures, AColumnNarrowerThanItsFiguresShowsMarks) {
  window_->vst->Header().Columns()[2].SetWidth(36);  // Size, before it is fitted again
  EXPECT_FALSE(Marks(*window_->vst).empty());
}

}  // namespace
}  // namespace veltrum::mainwindow
