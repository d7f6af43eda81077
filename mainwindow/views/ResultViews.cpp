// The views' wiring when the window is made (options, help contexts, commands), the
// results coming and going, sorting by a header click and the rows' context menu.
#include "mainwindow/views/ResultViews.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

#include "components/PngIconList.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/EventHook.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/ProgramHelp.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FileListState.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewRows.h"
#include "platform/DebugLog.h"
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

TResultViews::TResultViews(TViewsWindow window)
    : window_(std::move(window)),
      pages_(window_.Pages),
      treePage_(window_.TreePage),
      filePage_(window_.FilePage),
      commands_(window_.Commands),
      timers_(window_.Timers),
      fileList_(std::make_unique<TFileListState>()) {
  SetViewOptions(*treePage_.vst, true);
  SetViewOptions(*filePage_.vstFiles, false);
  treePage_.vst->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  // F1 opens the manual at the section of the pane with the keyboard (the search box is
  // the file list's); the views' rows have none of their own.
  toolkit::SetHelpContext(window_.Window, hcMainWindow);
  toolkit::SetHelpContext(*pages_.tsFiles, hcFileList);
  toolkit::SetHelpContext(*treePage_.panTreemap, hcTreemap);
  const std::pair<TTreeGridView*, THelpContext> helped[] = {
      {treePage_.vst, hcFolderTree}, {filePage_.vstFiles, hcFileList}, {treePage_.vstExt, hcFileTypes}};
  for (const auto& [view, context] : helped) {
    toolkit::SetHelpContext(*view, context);
    view->OnGetHelpContext = [](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex, int&) {};
  }
  InstallTreeDrawing();
  InstallFileListHandlers();
  ConnectCommands();
}

TResultViews::~TResultViews() {
  // The views outlive this object (the window's widgets go after its members); a leave
  // or focus event while they are torn down must not reach it.
  for (TTreeGridView* view : {treePage_.vst, filePage_.vstFiles}) {
    if (view == nullptr) continue;
    view->OnDrawNode = nullptr;
    view->OnHeaderClick = nullptr;
    view->OnChange = nullptr;
    view->OnFocusChanged = nullptr;
    view->OnHotChange = nullptr;
    view->OnGetPopupMenu = nullptr;
  }
}

void TResultViews::ConnectCommands() {
  // Return opens the selected rows while a view has the keyboard, and nowhere else: in
  // the target list, a button or a closing dialog it means something else.
  commands_.actOpen->setShortcutContext(Qt::WidgetShortcut);
  for (TTreeGridView* view : {treePage_.vst, filePage_.vstFiles}) view->addAction(commands_.actOpen);
  QObject::connect(commands_.actSelectParent, &QAction::triggered, &receiver_, [this] { selectParent(); });
  QObject::connect(commands_.actReselectChild, &QAction::triggered, &receiver_, [this] { reselectChild(); });
  QObject::connect(commands_.actResetTreeExpansion, &QAction::triggered, &receiver_, [this] { resetTreeExpansion(); });
  QObject::connect(treePage_.sbResetTreeExpansion, &QToolButton::clicked, &receiver_, [this] { resetTreeExpansion(); });
  // A double click on the map's label strip (its text passes the clicks on) does the same.
  TEventHook::Install(*treePage_.panTreemapLabel, QEvent::MouseButtonDblClick, [this](QEvent*) {
    if (commands_.actResetTreeExpansion->isEnabled()) resetTreeExpansion();
    return true;
  });
  timers_.timFilter->setSingleShot(false);
  QObject::connect(timers_.timFilter, &QTimer::timeout, &receiver_, [this] { applySearchFilter(); });
  QObject::connect(filePage_.edFileSearch, &QLineEdit::textChanged, &receiver_, [this] { onSearchTextChanged(); });
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           filePage_.rbMatchFilename, filePage_.rbMatchPath, filePage_.cbShowFolders})
    QObject::connect(button, &QAbstractButton::clicked, &receiver_, [this] { onSearchTextChanged(); });
  QObject::connect(filePage_.cbMaxFiles, &QComboBox::currentIndexChanged, &receiver_,
                   [this] { onSearchTextChanged(); });
  QObject::connect(filePage_.btnClear, &QPushButton::clicked, &receiver_, [this] { clearSearch(); });
  QObject::connect(pages_.pageTabs, &QTabWidget::currentChanged, &receiver_, [this] { onPageChanged(); });
}

formatting::TSizeFormat TResultViews::SizeFormat() const {
  using formatting::TDisplayUnit;
  formatting::TSizeFormat format;
  format.TreeDecimals = window_.Options.TreeDecimals;
  const QAction* checked = commands_.DisplayUnits ? commands_.DisplayUnits->checkedAction() : nullptr;
  if (checked == commands_.actDisplayBytes) format.Unit = TDisplayUnit::Bytes;
  if (checked == commands_.actDisplayKB) format.Unit = TDisplayUnit::KB;
  if (checked == commands_.actDisplayMB) format.Unit = TDisplayUnit::MB;
  if (checked == commands_.actDisplayGB) format.Unit = TDisplayUnit::GB;
  if (checked == commands_.actDisplayTB) format.Unit = TDisplayUnit::TB;
  return format;
}

void TResultViews::UpdateStatusTexts() {
  UpdateTreeSelectionStatus();
  UpdateFilesSelectionStatus();
  UpdateFilesStatus();
}

void TResultViews::Clear() {
  treePage_.vst->Clear();
  filePage_.vstFiles->Clear();
  // "Reselect Child" must never reach a node of the cleared tree.
  lastChildNode_ = nullptr;
  treeLoaded_ = false;
  treeFit_->Stop();
  listFit_->Stop();
  fileList_->Clear();
  UpdateFilesStatus();
  // Selection and the path under the pointer: neither belongs to the new results.
  for (QLabel* panel : {filePage_.sbFilesPanels[0], filePage_.sbFilesPanels[1], treePage_.sbTreePanels[0],
                        treePage_.sbTreePanels[1]})
    panel->clear();
}

void TResultViews::LoadFreshResults() {
  filePage_.vstFiles->SetColumnText(list_column::Percent, FileListPercentTitle(window_.Results.PercentOfFolder));
  if (!LoadTree())
    ShowMessageDialog(&window_.Window, T("The root of the file table was not found."), TMsgDlgType::mtError, mbOK);
}

void TResultViews::ResultsLoaded() {
  treeLoaded_ = true;
  treeFit_->Refit();
  if (pages_.pageTabs->currentWidget() != pages_.tsFiles) return;
  platform::DebugLog("GetLargesFiles");
  GetLargestFiles();
}

// The numbers of the rows shown fit their columns ("1,438,862", not "…38,862").
std::unique_ptr<TNumberColumnFit> TResultViews::FitNumbersOf(TTreeGridView& view,
                                                              std::function<TNumberColumnFit::TCellText()> texts) {
  return std::make_unique<TNumberColumnFit>(
      view, TNumberColumnFit::TRows{[this] { return pages_.lblFontSize->font(); }, std::move(texts),
                                    // A row's icon stands before its name (DrawNodeIcon).
                                    [&view] { return view.RowHeight() + 2; }});
}

void TResultViews::RefitNumbers() {
  if (treeLoaded_) treeFit_->Refit();
  if (fileList_->Built()) listFit_->Refit();
}

void TResultViews::onPageChanged() {
  if (pages_.pageTabs->currentWidget() != pages_.tsFiles) return;
  if (!fileList_->Built()) GetLargestFiles();
  filePage_.edFileSearch->setFocus();
}

// A click on the sort column flips the direction; another column sorts ascending
// (names and attributes) or descending (sizes, counts, dates).
void TResultViews::sortView(TTreeGridView& view, int column) {
  const bool descending =
      column == view.SortColumn() ? !view.SortDescending() : !SortsAscendingFirst(view, column);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // One sort: the header's own re-sorts wait for the batch, whose end sorts once.
  view.BeginUpdate();
  view.SetSort(column, descending);
  view.EndUpdate();
  FitColumnTitle(view, column);  // the sort glyph beside the title
  QApplication::restoreOverrideCursor();
  view.InvalidateTree();
}

// A right click on a node: an unselected node becomes the selection, then the
// selection's context menu.
void TResultViews::showRowContextMenu(TTreeGridView& view, grid::PGridNode node, const QPoint& point) {
  if (node == nullptr) return;
  SelectForMenu(view, node);
  announcements_.ContextMenuAsked(view, point);
}

}  // namespace veltrum::mainwindow
