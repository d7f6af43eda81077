// The window suites that act on a scanned fixture tree (`Folder()/tree`): the window made
// once the test's seams are in place, the tree scanned through the folder picker, and
// nodes of the folder tree found and selected by their paths below the tree.
#pragma once

#include <QPushButton>
#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

#include "../window/WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ScanTargets.h"
#include "mainwindow/views/TreeLoading.h"

namespace veltrum::mainwindow::test {

class ScannedTreeWindow : public WindowTest {
 protected:
  void TearDown() override {
    window_.reset();
    WindowTest::TearDown();
  }

  std::string Tree() const { return Folder() + "/tree"; }

  // Makes the window and scans Tree() in it; the folder tree then selects several nodes
  // at once, whatever the view's own options.
  void ScanTheTree() {
    TScanPickers pickers;
    pickers.SelectFolder = [this](QWidget*, const QString&, const QString&) { return QString::fromStdString(Tree()); };
    SetScanPickers(pickers);
    window_ = MakeWindow();
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
    window_->btnScan->click();
    ASSERT_EQ(window_->vst->TopLevelCount(), 1);
    auto& options = window_->vst->TreeOptions();
    options.SetSelectionOptions(options.SelectionOptions() | grid::toMultiSelect);
  }

  // Scans the CSV listing `csv` in the window made already, through the file picker.
  void ScanTheListing(const std::string& csv) {
    TScanPickers pickers;
    pickers.OpenFile = [csv](QWidget*, const QString&, const QString&, const QString&) {
      return QString::fromStdString(csv);
    };
    SetScanPickers(pickers);
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_CSVFILE));
    window_->btnScan->click();
  }

  // The folder tree's node of `relative` below Tree() (empty: the tree itself).
  grid::PGridNode Node(const std::string& relative) {
    const std::string path = relative.empty() ? Tree() : Tree() + "/" + relative;
    return FindNodeByPath(*window_->vst, QString::fromStdString(path).toStdU16String());
  }

  void Select(std::initializer_list<const char*> relatives) {
    window_->vst->ClearSelection();
    for (const char* relative : relatives) {
      const grid::PGridNode node = Node(relative);
      ASSERT_NE(node, nullptr) << relative;
      window_->vst->SetSelected(node, true);
    }
  }

  std::unique_ptr<TfrmVeltrumMain> window_;
};

}  // namespace veltrum::mainwindow::test
