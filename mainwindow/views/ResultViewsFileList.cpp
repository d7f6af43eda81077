// The file list: its handlers (cells, order, header, hint, hot node, context menu),
// typing that moves to the search box, the build from the search controls
// (GetLargestFiles) and its status texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>

#include <functional>
#include <utility>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/EventHook.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/views/FileListBuild.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FileListState.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewRows.h"
#include "scan/FinishedScan.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

bool IsNumpadPlusMinus(int key, Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier) && (modifiers & Qt::KeypadModifier) &&
         (key == Qt::Key_Plus || key == Qt::Key_Minus);
}

// A build processes messages while it runs: one build at a time, and what it reads (the
// engines) cannot change meanwhile because the busy state (a TBusyScope around this one)
// holds off every scan. The commands show the state as it comes and goes.
class TBuildScope {
 public:
  TBuildScope(TFileListState& list, std::function<void()> changed) : list_(list), changed_(std::move(changed)) {
    list_.SetRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    changed_();
  }
  ~TBuildScope() {
    QApplication::restoreOverrideCursor();
    list_.SetRunning(false);
    changed_();
  }
  TBuildScope(const TBuildScope&) = delete;
  TBuildScope& operator=(const TBuildScope&) = delete;

 private:
  TFileListState& list_;
  std::function<void()> changed_;
};

}  // namespace

void TResultViews::InstallFileListHandlers() {
  filePage_.vstFiles->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  filePage_.vstFiles->SetChangeDelay(100);
  filePage_.vstFiles->OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) {
    paintFileListRow(info);
  };
  listFit_ = FitNumbersOf(*filePage_.vstFiles, [this] {
    return [this, format = FileListFormat(), root = window_.Results.RootRecord()](grid::PGridNode node, int column) {
      const TTreeNodeData* data = NodeData(*filePage_.vstFiles, node);
      return data && data->MFTRecord ? FileListCellText(*data->MFTRecord, column, root, format) : QString();
    };
  });
  filePage_.vstFiles->OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b,
                                grid::TColumnIndex column, int& result) {
    const TTreeNodeData* left = NodeData(*tree, a);
    const TTreeNodeData* right = NodeData(*tree, b);
    result = left && right && left->MFTRecord && right->MFTRecord
                 ? CompareFileRecords(*left->MFTRecord, *right->MFTRecord, column)
                 : 0;
  };
  filePage_.vstFiles->OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortView(*filePage_.vstFiles, hit.Column);
  };
  filePage_.vstFiles->OnHotChange = [this](grid::TBaseGridTree* tree, grid::PGridNode, grid::PGridNode hot) {
    const TTreeNodeData* data = hot ? NodeData(*tree, hot) : nullptr;
    SetStatusText(filePage_.sbFiles, 1,
                   data && data->MFTRecord ? QString::fromStdU16String(scan::GetFullPath(data->MFTRecord)) : QString());
  };
  // The file list's rows are the folder tree's records: a mount point's row says the same.
  filePage_.vstFiles->SetRowHint([this](grid::PGridNode node) { return FolderTreeRowHint(*filePage_.vstFiles, node); });
  filePage_.vstFiles->OnChange = [this](grid::TBaseGridTree*, grid::PGridNode) { UpdateFilesSelectionStatus(); };
  filePage_.vstFiles->OnFocusChanged = [this](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex) {
    UpdateFilesSelectionStatus();
  };
  filePage_.vstFiles->OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex,
                                    const QPoint& point, bool& askParent, QMenu*& menu) {
    askParent = false;
    menu = nullptr;
    showRowContextMenu(*filePage_.vstFiles, node, point);
  };
  TEventHook::Install(*filePage_.vstFiles, QEvent::KeyPress, [this](QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return onFileListKey(key->key(), key->modifiers(), key->text());
  });
  TEventHook::Install(*treePage_.vst, QEvent::KeyPress, [](QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return IsNumpadPlusMinus(key->key(), key->modifiers());
  });
}

bool TResultViews::onFileListKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (IsNumpadPlusMinus(key, modifiers)) return true;
  if (!filePage_.panSearch->isEnabled() || text.isEmpty() || text.front() <= QChar(u' ')) return false;
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  filePage_.edFileSearch->setText(filePage_.edFileSearch->text() + text);
  filePage_.edFileSearch->setFocus();
  filePage_.edFileSearch->deselect();
  filePage_.edFileSearch->setCursorPosition(static_cast<int>(filePage_.edFileSearch->text().size()));
  return true;
}

void TResultViews::GetLargestFiles() {
  if (!treeLoaded_ || fileList_->Running() || window_.BusyState.Scanning) return;
  const int limit = std::max(0, filePage_.cbMaxFiles->currentData().toInt());
  fileList_->Start();
  const TBusyScope busy(window_.BusyState);
  TBuildScope building(*fileList_, [this] { window_.ShowCommandStates(); });
  QCoreApplication::processEvents();
  std::u16string text = filePage_.edFileSearch->text().toStdU16String();
  scan::UpperCaseInPlace(text);
  fileList_->ParseFilter(text, filePage_.rbMatchPath->isChecked());
  SetStatusText(filePage_.sbFiles, 2, T("Loading file list..."));
  filePage_.vstFiles->Clear();
  QCoreApplication::processEvents();
  filePage_.vstFiles->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  filePage_.vstFiles->BeginUpdate();
  std::vector<const scan::TRecordList*> lists;
  for (const scan::TFinishedScan* engine : window_.Results.Scans())
    lists.push_back(engine ? &engine->Records() : nullptr);
  TFileListRequest request;
  request.Filters = &fileList_->Filters();
  request.PathMode = IsPathMode(text, filePage_.rbMatchPath->isChecked());
  request.FoldersToo = filePage_.cbShowFolders->isChecked() || HasFoldersOnlyTerm(fileList_->Filters());
  request.FolderSizes =
      filePage_.cbShowFolders->isChecked() ? scan::TFolderSizes::Compared : scan::TFolderSizes::NeverMatch;
  request.Limit = static_cast<std::size_t>(limit);
  const TFileListResult result = CollectFileList(lists, request, [this] {
    QCoreApplication::processEvents();
    return !fileList_->StopAsked();
  });
  for (const scan::PMFT_RECORD record : result.Records) {
    NodeData(*filePage_.vstFiles, filePage_.vstFiles->AddChild(nullptr))->MFTRecord = record;
  }
  // Ending the batch sorts the list by the header's column and direction.
  filePage_.vstFiles->EndUpdate();
  listFit_->Refit();
  fileList_->MarkBuilt();
  UpdateFilesStatus();
  UpdateFilesSelectionStatus();
}

// The rows the list still shows as there: one removed since the list was made is struck
// out, and counts for nothing.
void TResultViews::UpdateFilesStatus() {
  std::int64_t count = 0;
  std::uint64_t size = 0;
  for (grid::PGridNode node = fileList_->Built() ? filePage_.vstFiles->GetFirstNoInit() : nullptr; node;
       node = filePage_.vstFiles->GetNextSiblingNoInit(node)) {
    const TTreeNodeData* data = NodeData(*filePage_.vstFiles, node);
    if (data == nullptr || data->MFTRecord == nullptr || scan::IsRemoved(*data->MFTRecord)) continue;
    ++count;
    size += scan::CountedSize(*data->MFTRecord);
  }
  // Blank only while there is no list: a search that finds nothing says "0 files".
  SetStatusText(filePage_.sbFiles, 2,
                 !fileList_->Built() ? QString()
                            : QStringLiteral("(%1 %2  %3: %4)")
                                  .arg(formatting::FormatCount(static_cast<double>(count)), T("files"),
                                       T("Total Size"), formatting::FormatSize(size, SizeFormat())));
}

void TResultViews::UpdateFilesSelectionStatus() {
  const formatting::TSizeFormat sizeFormat = SizeFormat();
  std::int64_t count = 0;
  std::uint64_t size = 0;
  bool lowerBound = false;
  for (grid::PGridNode node : filePage_.vstFiles->GetSortedSelection(false)) {
    const TTreeNodeData* data = NodeData(*filePage_.vstFiles, node);
    if (data == nullptr || data->MFTRecord == nullptr || data->MFTRecord->Deleted) continue;
    ++count;
    size += scan::SubtreeTotal(*data->MFTRecord, false);
    lowerBound = lowerBound || scan::TotalsAreLowerBound(*data->MFTRecord);
  }
  SetStatusText(filePage_.sbFiles, 0,
                 count == 0 ? QString()
                            : QStringLiteral("%1: %2  %3: %4")
                                  .arg(T("Selected Files"), formatting::FormatCount(static_cast<double>(count)),
                                       T("Total Size"), formatting::FormatTotalSize(size, lowerBound, sizeFormat)));
}

}  // namespace veltrum::mainwindow
