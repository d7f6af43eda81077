// The folder tree: its cells, sort order, header, selection status, hot-node status and
// the three navigation commands (Select Parent, Reselect Child, Reset tree expansion).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "components/ComponentArt.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/ViewRows.h"
#include "mainwindow/TreeLoading.h"
#include "components/PngIconList.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/DesktopCommands.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/ViewPainting.h"
#include "mainwindow/Theme.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/ViewColumns.h"
#include "mainwindow/FolderTreeRows.h"
#include "mainwindow/folderrows/FolderRows.h"
#include "scan/RecordCounts.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// Whether an ancestor of node is among the selected nodes already counted.
bool BelowSelected(grid::TBaseGridTree& tree, grid::PGridNode node) {
  for (grid::PGridNode up = node->Parent; up != nullptr && up != tree.RootNode(); up = up->Parent) {
    if (tree.Selected(up)) return true;
  }
  return false;
}

}  // namespace

formatting::TSizeFormat TfrmVeltrumMain::SizeFormat() const {
  using formatting::TDisplayUnit;
  formatting::TSizeFormat format;
  format.TreeDecimals = viewOptions_->TreeDecimals;
  const QAction* checked = DisplayUnits ? DisplayUnits->checkedAction() : nullptr;
  if (checked == actDisplayBytes) format.Unit = TDisplayUnit::Bytes;
  if (checked == actDisplayKB) format.Unit = TDisplayUnit::KB;
  if (checked == actDisplayMB) format.Unit = TDisplayUnit::MB;
  if (checked == actDisplayGB) format.Unit = TDisplayUnit::GB;
  if (checked == actDisplayTB) format.Unit = TDisplayUnit::TB;
  return format;
}

QString TfrmVeltrumMain::FormatSize(std::uint64_t bytes) const { return formatting::FormatSize(bytes, SizeFormat()); }

TRowPaintStyle TfrmVeltrumMain::RowPaintStyle(const TTreeGridView& view) const {
  TRowPaintStyle style;
  style.Font = lblFontSize->font();
  style.Palette = QApplication::palette();
  style.Dark = DarkAppearance;
  style.AlternateRows = viewOptions_->TreeAltRowColors > 0;
  style.TextMargin = view.TextMargin();
  style.RowHeight = vst->RowHeight();
  style.SmallImages = pImages;
  style.LargeIcons = CurrentPPI > 96 || vst->RowHeight() > 21;
  style.LargeImages = style.LargeIcons ? &LargeImages() : nullptr;
  style.FileTypeIcon = FileTypeIcon;
  style.SelectionFill = view.SelectionColor();
  return style;
}

const components::TPngIconList& TfrmVeltrumMain::LargeImages() const {
  if (!largeImages_) {
    largeImages_ = std::make_unique<components::TPngIconList>(nullptr, 256, 256);
    components::FillLargeImages(*largeImages_);
  }
  return *largeImages_;
}

void TfrmVeltrumMain::SetStatusText(QStatusBar* bar, int panel, const QString& text) {
  const QList<QLabel*> labels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  if (panel < labels.size()) labels[panel]->setText(text);
}

void TfrmVeltrumMain::InstallTreeDrawing() {
  // Nodes are made as the tree is opened; those made after the map was drawn get the
  // rectangles their cells were drawn in.
  InstallRowNodes(*vst, fileNodes_, [this](grid::PGridNode node) { Treemap().KeepCellsOfNewChildren(node); });
  vst->OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) { paintFolderTreeRow(info); };
  vst->OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b, grid::TColumnIndex column,
                           int& result) { result = CompareFolderNodes(*tree, a, b, column); };
  vst->OnGetSortKey = [](grid::TBaseGridTree* tree, grid::PGridNode node, grid::TColumnIndex column,
                         std::uint64_t& key, bool& result) { result = FolderNodeSortKey(*tree, node, column, key); };
  vst->OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortView(*vst, hit.Column);
  };
  vst->OnChange = [this](grid::TBaseGridTree*, grid::PGridNode node) {
    UpdateTreeSelectionStatus();
    if (pbTreemap) pbTreemap->update();
    if (!reselectingChild_ && lastChildNode_ != nullptr && node != lastChildNode_) {
      lastChildNode_ = nullptr;
      ShowCommandStates();
    }
  };
  // The treemap's cached rectangles come from its pool; a freed node lets go of its own.
  vst->SetRowHint([this](grid::PGridNode node) { return FolderTreeRowHint(*vst, node); });
  vst->OnFreeNode = [](grid::TBaseGridTree* tree, grid::PGridNode node) {
    if (TTreeNodeData* data = NodeData(*tree, node)) data->TreemapRect = nullptr;
  };
  vst->OnFocusChanged = [this](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex) {
    UpdateTreeSelectionStatus();
  };
  vst->OnHotChange = [this](grid::TBaseGridTree* tree, grid::PGridNode, grid::PGridNode hot) {
    const TTreeNodeData* data = hot ? NodeData(*tree, hot) : nullptr;
    SetStatusText(sbTree, 1,
                   data && data->MFTRecord ? QString::fromStdU16String(scan::GetFullPath(data->MFTRecord)) : QString());
  };
  vst->OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex, const QPoint& point,
                               bool& askParent, QMenu*& menu) {
    askParent = false;
    menu = nullptr;
    showRowContextMenu(*vst, node, point);
  };
}

void TfrmVeltrumMain::paintFolderTreeRow(const grid::TGTPaintInfo& info) {
  const TTreeNodeData* data = NodeData(*vst, info.Node);
  if (data == nullptr || data->MFTRecord == nullptr) return;
  QPainter& painter = *info.Canvas;
  const TRowPaintStyle style = RowPaintStyle(*vst);
  QRect text = BeginCell(info, vst->Selected(info.Node), style);
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  const TCellFormat format{SizeFormat(), QLocale(), vst->SortColumn() == tree_column::Allocated, datesLocale_};
  const int column = info.Column;
  if (column == tree_column::Name) {
    DrawNodeIcon(painter, *data, text, style);
    if (!IsScanRoot(*data) && !data->GroupFlag) SetNameColor(painter, record, style);
  } else if (column == tree_column::Percent && !ShowsNoFigures(record)) {
    const int indent = (info.CellRect.width() / 12) * std::min(data->Level + data->GroupFlag, 7);
    DrawPercentBar(painter, info.CellRect, indent, PercentOfParent(*vst, info.Node, format.AllocatedSort),
                   BarColor(data->Level, style.Dark), style.Dark);
  } else if (column == tree_column::Allocated && scan::IsUncountedName(record)) {
    painter.setPen(style.Palette.color(QPalette::Disabled, QPalette::Text));
  }
  const bool right = info.Alignment == grid::taRightJustify;
  DrawCellText(painter, text, FolderTreeCellText(*vst, info.Node, column, format), right, record.Deleted);
}

// A click on the sort column flips the direction; another column sorts ascending
// (names and attributes) or descending (sizes, counts, dates).
void TfrmVeltrumMain::sortView(TTreeGridView& view, int column) {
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

// The selection's files and size: deleted items and items below a counted one left
// out, a grouping node counting its files.
void TfrmVeltrumMain::UpdateTreeSelectionStatus() {
  std::int64_t count = 0;
  std::uint64_t size = 0;
  bool any = false;
  bool lowerBound = false;
  const auto add = [&](const scan::TMFT_RECORD& record) {
    any = true;
    size += scan::SubtreeTotal(record, false);
    lowerBound = lowerBound || scan::TotalsAreLowerBound(record);
    count += scan::SubtreeFiles(record);
  };
  for (grid::PGridNode node : vst->GetSortedSelection(false)) {
    const TTreeNodeData* data = NodeData(*vst, node);
    if (data == nullptr || data->MFTRecord == nullptr || data->MFTRecord->Deleted || BelowSelected(*vst, node))
      continue;
    if (!data->GroupFlag) {
      add(*data->MFTRecord);
      continue;
    }
    // The folder's own files, from its records: they need no nodes to be counted.
    std::vector<TFolderRow> files;
    if (data->ParentMFTRecord) FolderRows(*data->ParentMFTRecord, true, files);
    for (const TFolderRow& file : files) {
      if (!file.Record->Deleted) add(*file.Record);
    }
  }
  SetStatusText(sbTree, 0,
                 any ? QStringLiteral("%1: %2  %3: %4")
                           .arg(T("Selected Files"), formatting::FormatCount(static_cast<double>(count)),
                                T("Total Size"), formatting::FormatTotalSize(size, lowerBound, SizeFormat()))
                     : QString());
}

void TfrmVeltrumMain::selectParent() {
  grid::PGridNode focused = vst->FocusedNode();
  if (focused == nullptr) return;
  lastChildNode_ = focused;
  reselectingChild_ = true;
  vst->ClearSelection();
  grid::PGridNode parent = focused->Parent;
  if (parent == nullptr || parent == vst->RootNode()) {
    reselectingChild_ = false;
    ShowCommandStates();
    return;
  }
  const TTreeNodeData* parentData = NodeData(*vst, parent);
  if (parentData && parentData->GroupFlag) parent = parent->Parent;
  vst->SetSelected(parent, true);
  vst->SetFocusedNode(parent);
  vst->ScrollIntoView(parent, false, false);
  reselectingChild_ = false;
  ShowCommandStates();
}

void TfrmVeltrumMain::reselectChild() {
  if (lastChildNode_ == nullptr) return;
  reselectingChild_ = true;
  vst->ClearSelection();
  vst->SetSelected(lastChildNode_, true);
  vst->SetFocusedNode(lastChildNode_);
  vst->ScrollIntoView(lastChildNode_, false, false);
  lastChildNode_ = nullptr;
  reselectingChild_ = false;
  ShowCommandStates();
}

void TfrmVeltrumMain::resetTreeExpansion() {
  if (vst->TopLevelCount() > 0) {
    vst->ClearSelection();
    vst->BeginUpdate();
    for (grid::PGridNode root = vst->GetFirstChildNoInit(vst->RootNode()); root;
         root = vst->GetNextSiblingNoInit(root)) {
      vst->FullCollapse(root);
      if (loaded_.size() == 1) vst->SetExpanded(root, true);
    }
    vst->EndUpdate();
  }
  // The map comes back to the whole of the targets with the tree.
  Treemap().ResetZoom();
  ShowCommandStates();
}

// A right click on a node: an unselected node becomes the selection, then the
// selection's context menu.
void TfrmVeltrumMain::showRowContextMenu(TTreeGridView& view, grid::PGridNode node, const QPoint& point) {
  if (node == nullptr) return;
  if (!view.Selected(node)) view.ClearSelection();
  if (view.SelectedCount() == 0) view.SetSelected(node, true);
  desktopCommands_->ShowShellContextMenu(&view, point, false);
}

}  // namespace veltrum::mainwindow
