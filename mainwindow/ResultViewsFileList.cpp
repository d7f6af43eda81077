// The file list: building it from the search controls (GetLargestFiles), its cells,
// sort order, header, status texts, typing that moves to the search box, and the build
// when its page is first shown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include <functional>
#include <utility>

#include "localisation/TextCatalog.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/ViewRows.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/FileListBuild.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/FileListState.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/ViewPainting.h"
#include "mainwindow/MatchHighlight.h"
#include "mainwindow/Theme.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/FolderTreeRows.h"
#include "platform/PathParts.h"
#include "scan/FinishedScan.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// Key presses of one widget handed to a function first; true swallows the key.
class TKeyPressFilter : public QObject {
 public:
  TKeyPressFilter(QObject* parent, std::function<bool(QKeyEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::KeyPress && handler_(static_cast<QKeyEvent*>(event));
  }

 private:
  std::function<bool(QKeyEvent*)> handler_;
};

bool IsNumpadPlusMinus(int key, Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier) && (modifiers & Qt::KeypadModifier) &&
         (key == Qt::Key_Plus || key == Qt::Key_Minus);
}

// A build processes messages while it runs: one build at a time, and what it reads (the
// engines) cannot change meanwhile because the busy state holds off every scan. The
// commands show the state as it comes and goes.
class TBuildScope {
 public:
  TBuildScope(TFileListState& list, int& depth, std::function<void()> changed)
      : list_(list), depth_(depth), changed_(std::move(changed)) {
    list_.SetRunning(true);
    ++depth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    changed_();
  }
  ~TBuildScope() {
    QApplication::restoreOverrideCursor();
    --depth_;
    list_.SetRunning(false);
    changed_();
  }
  TBuildScope(const TBuildScope&) = delete;
  TBuildScope& operator=(const TBuildScope&) = delete;

 private:
  TFileListState& list_;
  int& depth_;
  std::function<void()> changed_;
};

}  // namespace

void TfrmVeltrumMain::InstallFileListHandlers() {
  vstFiles->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  vstFiles->SetChangeDelay(100);
  vstFiles->OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) { paintFileListRow(info); };
  vstFiles->OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b,
                                grid::TColumnIndex column, int& result) {
    const TTreeNodeData* left = NodeData(*tree, a);
    const TTreeNodeData* right = NodeData(*tree, b);
    result = left && right && left->MFTRecord && right->MFTRecord
                 ? CompareFileRecords(*left->MFTRecord, *right->MFTRecord, column)
                 : 0;
  };
  vstFiles->OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortView(*vstFiles, hit.Column);
  };
  vstFiles->OnHotChange = [this](grid::TBaseGridTree* tree, grid::PGridNode, grid::PGridNode hot) {
    const TTreeNodeData* data = hot ? NodeData(*tree, hot) : nullptr;
    SetStatusText(sbFiles, 1,
                   data && data->MFTRecord ? QString::fromStdU16String(scan::GetFullPath(data->MFTRecord)) : QString());
  };
  // The file list's rows are the folder tree's records: a mount point's row says the same.
  vstFiles->SetRowHint([this](grid::PGridNode node) { return FolderTreeRowHint(*vstFiles, node); });
  vstFiles->OnChange = [this](grid::TBaseGridTree*, grid::PGridNode) { UpdateFilesSelectionStatus(); };
  vstFiles->OnFocusChanged = [this](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex) {
    UpdateFilesSelectionStatus();
  };
  vstFiles->OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex,
                                    const QPoint& point, bool& askParent, QMenu*& menu) {
    askParent = false;
    menu = nullptr;
    showRowContextMenu(*vstFiles, node, point);
  };
  vstFiles->installEventFilter(new TKeyPressFilter(vstFiles, [this](QKeyEvent* key) {
    return onFileListKey(key->key(), key->modifiers(), key->text());
  }));
  vst->installEventFilter(new TKeyPressFilter(vst, [](QKeyEvent* key) {
    return IsNumpadPlusMinus(key->key(), key->modifiers());
  }));
  connect(pageTabs, &QTabWidget::currentChanged, this, [this] { onPageChanged(); });
}

bool TfrmVeltrumMain::onFileListKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (IsNumpadPlusMinus(key, modifiers)) return true;
  if (!panSearch->isEnabled() || text.isEmpty() || text.front() <= QChar(u' ')) return false;
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  edFileSearch->setText(edFileSearch->text() + text);
  edFileSearch->setFocus();
  edFileSearch->deselect();
  edFileSearch->setCursorPosition(static_cast<int>(edFileSearch->text().size()));
  return true;
}

void TfrmVeltrumMain::onPageChanged() {
  if (pageTabs->currentWidget() != tsFiles) return;
  if (!fileList_->Built()) GetLargestFiles();
  edFileSearch->setFocus();
}

void TfrmVeltrumMain::GetLargestFiles() {
  if (!treeLoaded_ || fileList_->Running() || scanInProgress_) return;
  const int limit = std::max(0, cbMaxFiles->currentData().toInt());
  fileList_->Start();
  TBuildScope building(*fileList_, busyDepth_, [this] { ShowCommandStates(); });
  QCoreApplication::processEvents();
  std::u16string text = edFileSearch->text().toStdU16String();
  scan::UpperCaseInPlace(text);
  fileList_->ParseFilter(text, rbMatchPath->isChecked());
  SetStatusText(sbFiles, 2, T("Loading file list..."));
  vstFiles->Clear();
  QCoreApplication::processEvents();
  vstFiles->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  vstFiles->BeginUpdate();
  std::vector<const scan::TRecordList*> lists;
  for (const scan::TFinishedScan* engine : LoadedScans()) lists.push_back(engine ? &engine->Records() : nullptr);
  TFileListRequest request;
  request.Filters = &fileList_->Filters();
  request.PathMode = IsPathMode(text, rbMatchPath->isChecked());
  request.FoldersToo = cbShowFolders->isChecked() || HasFoldersOnlyTerm(fileList_->Filters());
  request.FolderSizes = cbShowFolders->isChecked() ? scan::TFolderSizes::Compared : scan::TFolderSizes::NeverMatch;
  request.Limit = static_cast<std::size_t>(limit);
  const TFileListResult result = CollectFileList(lists, request, [this] {
    QCoreApplication::processEvents();
    return !fileList_->StopAsked();
  });
  for (const scan::PMFT_RECORD record : result.Records) {
    NodeData(*vstFiles, vstFiles->AddChild(nullptr))->MFTRecord = record;
  }
  // Ending the batch sorts the list by the header's column and direction.
  vstFiles->EndUpdate();
  const TCellFormat format{SizeFormat(), QLocale(), vstFiles->SortColumn() == list_column::Allocated};
  FitNumberColumns(*vstFiles, lblFontSize->font(), [&](grid::PGridNode node, int column) {
    const TTreeNodeData* data = NodeData(*vstFiles, node);
    return data && data->MFTRecord ? FileListCellText(*data->MFTRecord, column, rootRecord_, format) : QString();
  });
  fileList_->MarkBuilt();
  UpdateFilesStatus();
  UpdateFilesSelectionStatus();
}

// The rows the list still shows as there: one removed since the list was made is struck
// out, and counts for nothing.
void TfrmVeltrumMain::UpdateFilesStatus() {
  std::int64_t count = 0;
  std::uint64_t size = 0;
  for (grid::PGridNode node = fileList_->Built() ? vstFiles->GetFirstNoInit() : nullptr; node;
       node = vstFiles->GetNextSiblingNoInit(node)) {
    const TTreeNodeData* data = NodeData(*vstFiles, node);
    if (data == nullptr || data->MFTRecord == nullptr || scan::IsRemoved(*data->MFTRecord)) continue;
    ++count;
    size += scan::CountedSize(*data->MFTRecord);
  }
  SetStatusText(sbFiles, 2,
                 count == 0 ? QString()
                            : QStringLiteral("(%1 %2  %3: %4)")
                                  .arg(formatting::FormatCount(static_cast<double>(count)), T("files"),
                                       T("Total Size"), FormatSize(size)));
}

void TfrmVeltrumMain::UpdateFilesSelectionStatus() {
  std::int64_t count = 0;
  std::uint64_t size = 0;
  bool lowerBound = false;
  for (grid::PGridNode node : vstFiles->GetSortedSelection(false)) {
    const TTreeNodeData* data = NodeData(*vstFiles, node);
    if (data == nullptr || data->MFTRecord == nullptr || data->MFTRecord->Deleted) continue;
    ++count;
    size += scan::SubtreeTotal(*data->MFTRecord, false);
    lowerBound = lowerBound || scan::TotalsAreLowerBound(*data->MFTRecord);
  }
  SetStatusText(sbFiles, 0,
                 count == 0 ? QString()
                            : QStringLiteral("%1: %2  %3: %4")
                                  .arg(T("Selected Files"), formatting::FormatCount(static_cast<double>(count)),
                                       T("Total Size"), formatting::FormatTotalSize(size, lowerBound, SizeFormat())));
}

void TfrmVeltrumMain::paintFileListRow(const grid::TGTPaintInfo& info) {
  const TTreeNodeData* data = NodeData(*vstFiles, info.Node);
  if (data == nullptr || data->MFTRecord == nullptr) return;
  QPainter& painter = *info.Canvas;
  const TRowPaintStyle style = RowPaintStyle(*vstFiles);
  QRect text = BeginCell(info, vstFiles->Selected(info.Node), style);
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  const TCellFormat format{SizeFormat(), QLocale(), vstFiles->SortColumn() == list_column::Allocated,
                           datesLocale_};
  const int column = info.Column;
  if (column == list_column::Name) {
    DrawNodeIcon(painter, *data, text, style);
    SetNameColor(painter, record, style);
    const std::u16string fullPath = scan::GetFullPath(&record);
    const QString path = QString::fromStdU16String(fullPath);
    // In name mode only the name is marked; the folder part is shown as it is.
    const auto nameStart = static_cast<qsizetype>(
        rbMatchFilename->isChecked() ? fullPath.size() - platform::LastPartOf(fullPath).size() : 0);
    const QString markup =
        EscapeMarkup(QStringView(path).left(nameStart)) + HighlightMatch(QStringView(path).mid(nameStart));
    if (record.Deleted) {
      QFont struck = painter.font();
      struck.setStrikeOut(true);
      painter.setFont(struck);
      painter.setPen(toolkit::ToQColor(0x0000FF));
    }
    DrawFancyText(painter, markup, text, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, true);
    return;
  }
  if (column == list_column::Percent && !ShowsNoFigures(record)) {
    DrawPercentBar(painter, info.CellRect, 0, PercentOfDrive(record, rootRecord_, format.AllocatedSort),
                   BarColor(0, style.Dark), style.Dark);
  } else if (column == list_column::Allocated && scan::IsUncountedName(record)) {
    painter.setPen(style.Palette.color(QPalette::Disabled, QPalette::Text));
  }
  const bool right = info.Alignment == grid::taRightJustify;
  DrawCellText(painter, text, FileListCellText(record, column, rootRecord_, format), right, record.Deleted);
}

void TfrmVeltrumMain::ClearViewState() {
  // "Reselect Child" must never reach a node of the cleared tree.
  lastChildNode_ = nullptr;
  treeLoaded_ = false;
  fileList_->Clear();
  UpdateFilesStatus();
  // Selection and the path under the pointer: neither belongs to the new results.
  for (QStatusBar* bar : {sbFiles, sbTree}) {
    SetStatusText(bar, 0, QString());
    SetStatusText(bar, 1, QString());
  }
}

void TfrmVeltrumMain::ViewsLoaded() {
  treeLoaded_ = true;
  // The numbers of the rows a scan shows fit their columns ("1,438,862", not "…38,862").
  const TCellFormat format{SizeFormat(), QLocale(), vst->SortColumn() == tree_column::Allocated};
  FitNumberColumns(*vst, lblFontSize->font(), [&](grid::PGridNode node, int column) {
    return FolderTreeCellText(*vst, node, column, format);
  });
  if (pageTabs->currentWidget() == tsFiles) GetLargestFiles();
}

}  // namespace veltrum::mainwindow
