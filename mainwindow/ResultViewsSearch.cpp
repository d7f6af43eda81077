// The search controls above the file list: a pause of 500 ms after the last edit
// rebuilds the list (a running build is stopped rather than waited for), the Clear
// button, and the marks of the matched parts of each listed name. Also where the views'
// handlers, commands and help contexts are connected when the window is made.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "mainwindow/FileListState.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/MatchHighlight.h"
#include "mainwindow/ProgramHelp.h"
#include "mainwindow/Theme.h"
#include "mainwindow/TreeGridView.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "treegrid/GridTreeOptions.h"

namespace veltrum::mainwindow {
namespace {

void SetViewOptions(TTreeGridView& view, bool tree) {
  grid::TGridTreeOptions& options = view.TreeOptions();
  const grid::TGTPaintOptions lines = tree ? grid::toShowButtons | grid::toShowRoot | grid::toShowTreeLines : 0;
  options.SetPaintOptions((options.PaintOptions() & grid::toShowHorzGridLines) | lines | grid::toShowVertGridLines |
                          grid::toHideFocusRect | grid::toThemeAware);
  options.SetSelectionOptions(grid::toFullRowSelect | grid::toMultiSelect);
  grid::TGTMiscOptions misc = options.MiscOptions() | grid::toAcceptOLEDrop | grid::toWheelPanning;
  misc = tree ? misc | grid::toToggleOnDblClick : misc | grid::toReportMode;
  options.SetMiscOptions(misc & ~(grid::toEditOnClick | grid::toEditOnDblClick));
}

}  // namespace

void TfrmVeltrumMain::ConnectViewCommands() {
  SetViewOptions(*vst, true);
  SetViewOptions(*vstFiles, false);
  vst->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  // F1 opens the manual at the section of the pane with the keyboard (the search box is
  // the file list's); the views' rows have none of their own.
  toolkit::SetHelpContext(*this, hcMainWindow);
  toolkit::SetHelpContext(*tsFiles, hcFileList);
  toolkit::SetHelpContext(*panTreemap, hcTreemap);
  const std::pair<TTreeGridView*, THelpContext> helped[] = {
      {vst, hcFolderTree}, {vstFiles, hcFileList}, {vstExt, hcFileTypes}};
  for (const auto& [view, context] : helped) {
    toolkit::SetHelpContext(*view, context);
    view->OnGetHelpContext = [](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex, int&) {};
  }
  InstallTreeDrawing();
  InstallFileListHandlers();
  connect(actSelectParent, &QAction::triggered, this, &TfrmVeltrumMain::selectParent);
  connect(actReselectChild, &QAction::triggered, this, &TfrmVeltrumMain::reselectChild);
  connect(actResetTreeExpansion, &QAction::triggered, this, &TfrmVeltrumMain::resetTreeExpansion);
  connect(sbResetTreeExpansion, &QToolButton::clicked, this, &TfrmVeltrumMain::resetTreeExpansion);
  timFilter->setSingleShot(false);
  connect(timFilter, &QTimer::timeout, this, &TfrmVeltrumMain::applySearchFilter);
  connect(edFileSearch, &QLineEdit::textChanged, this, &TfrmVeltrumMain::onSearchTextChanged);
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{rbMatchFilename, rbMatchPath, cbShowFolders})
    connect(button, &QAbstractButton::clicked, this, &TfrmVeltrumMain::onSearchTextChanged);
  connect(cbMaxFiles, &QComboBox::currentIndexChanged, this, &TfrmVeltrumMain::onSearchTextChanged);
  connect(btnClear, &QPushButton::clicked, this, &TfrmVeltrumMain::clearSearch);
}

void TfrmVeltrumMain::onSearchTextChanged() {
  if (!panSearch->isEnabled() || !fileList_->Built()) return;
  timFilter->stop();
  timFilter->start();
}

void TfrmVeltrumMain::applySearchFilter() {
  if (!fileList_->Built()) {
    timFilter->stop();
    return;
  }
  if (fileList_->Running()) {
    // Stop the running build; the timer tries again in 500 ms.
    fileList_->AskToStop();
    return;
  }
  timFilter->stop();
  treeLoaded_ = true;
  GetLargestFiles();
}

void TfrmVeltrumMain::clearSearch() {
  edFileSearch->clear();
  edFileSearch->setFocus();
}

QString TfrmVeltrumMain::HighlightMatch(QStringView name) {
  return mainwindow::HighlightMatch(name, fileList_->HighlightTerms(), DarkAppearance);
}

}  // namespace veltrum::mainwindow
