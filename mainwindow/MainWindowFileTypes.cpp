// The file-type table: the space per extension of the current results (built with the
// treemap's size-rank colours), its cells with type names and icons from the cache that
// the timer fills, its sort, its menu and the command that selects a type's files.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <future>
#include <unordered_set>
#include <vector>

#include "localisation/TextCatalog.h"
#include "mainwindow/ExtNodeData.h"
#include "mainwindow/FileTypeColumns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreemapViewState.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/ViewPainting.h"
#include "mainwindow/Theme.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/ViewColumns.h"
#include "mainwindow/ViewExportTree.h"
#include "mainwindow/ViewRows.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/treemap/CushionShader.h"
#include "platform/FileNames.h"
#include "platform/PathParts.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeOptions.h"

namespace veltrum::mainwindow {

namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

constexpr int kSwatchOverlap = 6;  // the swatch reaches this far left into the cell's indent

TExtNodeData* ExtData(grid::TBaseGridTree& tree, grid::PGridNode node) {
  return tree.GetNodeData<TExtNodeData>(node);
}

QString ExtText(const TExtNodeData& row) {
  return PathFromNative(row.Ext.View());
}

// The swatch: one cushion in the type's colour with a ridge per axis.
QImage Swatch(int width, int height, toolkit::TColor color, bool gradient) {
  QImage bitmap(std::max(1, width), std::max(1, height), QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  treemap::TShadingValues shading;
  shading.GradientEnabled = gradient;
  shading.tm_FastDraw = false;
  const treemap::TctRectangle cell =
      treemap::DrawingRect(0, static_cast<float>(bitmap.width()), 0, static_cast<float>(bitmap.height()));
  treemap::TctRectangle coefficients{};
  treemap::AddRidge(coefficients, cell, shading.tm_H * shading.tm_F);
  treemap::DrawCushion(bitmap, cell, coefficients, color, shading);
  return bitmap;
}
}  // namespace

void TfrmVeltrumMain::ConnectFileTypeTable() {
  grid::TGridTreeOptions& options = vstExt->TreeOptions();
  options.SetSelectionOptions((options.SelectionOptions() | grid::toFullRowSelect) & ~grid::toMultiSelect);
  options.SetPaintOptions((options.PaintOptions() & ~(grid::toShowTreeLines | grid::toShowRoot)) |
                          grid::toHideFocusRect);
  // The type name takes the width the other columns leave: however the numbers widen
  // them, every column stays in the pane.
  grid::TGTHeader& header = vstExt->Header();
  header.SetAutoSizeIndex(ext_column::TypeName);
  header.SetOptions(header.Options() | grid::hoAutoResize);
  vstExt->SetNodeDataSize(static_cast<int>(sizeof(TExtNodeData)));

  vstExt->OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) { paintFileTypeRow(info); };
  vstExt->OnCompareNodes = [this](grid::TBaseGridTree*, grid::PGridNode a, grid::PGridNode b, grid::TColumnIndex column,
                                  int& result) { result = compareFileTypes(a, b, column); };
  vstExt->OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortFileTypes(hit.Column);
  };
  vstExt->OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex, const QPoint&,
                                  bool& askParent, QMenu*& menu) {
    askParent = false;
    if (node) {
      vstExt->ClearSelection();
      vstExt->SetSelected(node, true);
      popExt->setProperty("row", QVariant::fromValue(reinterpret_cast<quintptr>(node)));
      menu = popExt;
    } else {
      menu = popExt2;
    }
  };
  vstExt->OnKeyAction = [](grid::TBaseGridTree*, int& key, Qt::KeyboardModifiers& shift, bool& doDefault) {
    if ((shift & Qt::ControlModifier) && (shift & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus))
      doDefault = false;
  };
  // The other views' type icons come from the same cache, queued the same way.
  FileTypeIcon = [this](const QString& extension) -> QImage {
    const int index = fass.IndexOf(extension);
    if (index < 0) QueueExtension(NativePath(extension));
    return fass.Fetched(index) ? fass.SmallImage(index) : QImage();
  };
  connect(mnuExtSelect, &QAction::triggered, this, &TfrmVeltrumMain::selectFilesOfChosenType);
  connect(timFass, &QTimer::timeout, this, &TfrmVeltrumMain::loadFileTypeDetails);
}

void TfrmVeltrumMain::FreeExtSizes() {
  treemapView_->ExtSizes = {};
  fileTypesBuilt_ = false;
  TreemapColors.SetExtSizesTop12({});
}

void TfrmVeltrumMain::BuildFileTypes() { ShowFileTypes(CountFileTypes().get()); }

std::future<exports::TFileTypeTable> TfrmVeltrumMain::CountFileTypes() const {
  std::vector<const scan::TFinishedScan*> engines = LoadedScans();
  // The roots come from the folder tree here; the worker reads only the records.
  return std::async(std::launch::async, [engines = std::move(engines), roots = TViewExportTree(*vst, false).TopLevel()] {
    exports::TFileTypeTable table;
    table.Build(engines, nullptr, roots);
    return table;
  });
}

void TfrmVeltrumMain::ShowFileTypes(exports::TFileTypeTable totals) {
  FreeExtSizes();
  treemapView_->ExtSizes = std::move(totals);
  std::vector<std::u16string> top;
  for (const std::string& key : treemapView_->ExtSizes.Top12()) top.push_back(platform::DecodeFileName(key));
  TreemapColors.SetExtSizesTop12(top);
  TreemapColors.LoadFixedExtColors();
  fileTypesBuilt_ = true;

  vstExt->SetNodeDataSize(static_cast<int>(sizeof(TExtNodeData)));
  vstExt->BeginUpdate();
  vstExt->Clear();
  for (const exports::TFileTypeRow& row : treemapView_->ExtSizes.Rows()) {
    const grid::PGridNode node = vstExt->AddChild(vstExt->RootNode());
    TExtNodeData* data = ExtData(*vstExt, node);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->Ext.Assign(row.Ext);
    data->Size = row.Size;
    data->Allocated = row.Allocated;
    data->Count = row.Count;
    data->Percent = row.Percent;
  }
  vstExt->EndUpdate();
  vstExt->SortTree(vstExt->SortColumn(), vstExt->SortDescending() ? grid::sdDescending : grid::sdAscending);
  const TCellFormat format{SizeFormat(), QLocale(), false};
  FitNumberColumns(*vstExt, lblFontSize->font(), [&](grid::PGridNode node, int column) {
    const TExtNodeData* row = ExtData(*vstExt, node);
    return row ? FileTypeCellText(*row, column, format) : QString();
  });
}

std::vector<exports::TFileTypeRow> TfrmVeltrumMain::ShownFileTypes() {
  std::vector<exports::TFileTypeRow> rows;
  for (grid::PGridNode node = vstExt->GetFirstNoInit(); node; node = vstExt->GetNextNoInit(node)) {
    const TExtNodeData& data = *ExtData(*vstExt, node);
    rows.push_back({std::string(data.Ext.View()), data.Size, data.Allocated, data.Count, data.Percent});
    const QString ext = ExtText(data);
    if (platform::IsValidExtLength(platform::DecodeFileName(data.Ext.View())) && fass.IndexOf(ext) < 0)
      fass.AddExtension(ext);
  }
  // Every name at once, without waiting for the table's own deferred fetch.
  if (fass.QueuedCount() > 0) fass.GetFileIconsAndDescriptions();
  return rows;
}

void TfrmVeltrumMain::QueueExtension(const std::string& ext) {
  const QString text = PathFromNative(ext);
  if (fass.IndexOf(text) >= 0 || !platform::IsValidExtLength(platform::DecodeFileName(ext))) return;
  fass.AddExtension(text);
  timFass->start();  // restarted by every new extension: one batch after the last
}

void TfrmVeltrumMain::paintFileTypeRow(const grid::TGTPaintInfo& info) {
  const TExtNodeData* row = ExtData(*vstExt, info.Node);
  if (!row) return;
  QPainter& canvas = *info.Canvas;
  const QRect r = info.ContentRect;
  const QString ext = ExtText(*row);
  const int index = fass.IndexOf(ext);
  switch (info.Column) {
    case ext_column::TypeName:
      if (index < 0) QueueExtension(std::string(row->Ext.View()));
      if (fass.Fetched(index)) {
        DrawCellText(canvas, r, fass.Description(index), false, false);
      } else if (ext.isEmpty()) {
        DrawCellText(canvas, r, u'(' + T("no extension") + u')', false, false);
      }
      return;
    case ext_column::Percent:
      // The same bar as a top-level row's in the folder tree.
      DrawPercentBar(canvas, info.CellRect, 0, row->Percent, BarColor(0, DarkAppearance), DarkAppearance);
      break;
    case ext_column::Extension: {
      if (index < 0) QueueExtension(std::string(row->Ext.View()));
      const int rowHeight = TreeRowHeight;
      DrawCellText(canvas, r.adjusted(rowHeight + 2, 0, 0, 0), ext, false, false);
      if (fass.Fetched(index)) {
        const int h = r.height();
        const bool large = CurrentPPI > 96 || rowHeight > 21;
        const QRect place = large ? QRect(r.left(), r.top() + 1, h - 1, h - 1) : QRect(r.left(), r.top() + 1, 16, 16);
        (large ? fass.LargeIcon(index) : fass.SmallIcon(index)).paint(&canvas, place);
      }
      return;
    }
    case ext_column::Swatch: {
      const toolkit::TColor color = TreemapColors.GetExtColor(ext.toStdU16String());
      canvas.drawImage(QPoint(r.left() - kSwatchOverlap, r.top()),
                       Swatch(r.width() + kSwatchOverlap, r.height(), color, GradientEnabled));
      return;
    }
    default: break;
  }
  const TCellFormat format{SizeFormat(), QLocale(), false};
  DrawCellText(canvas, r, FileTypeCellText(*row, info.Column, format), info.Alignment == grid::taRightJustify, false);
}

int TfrmVeltrumMain::compareFileTypes(grid::PGridNode a, grid::PGridNode b, int column) {
  TExtNodeData* left = ExtData(*vstExt, a);
  TExtNodeData* right = ExtData(*vstExt, b);
  const std::span<const TFileTypeColumn> columns = FileTypeColumns();
  if (!left || !right || column < 0 || column >= static_cast<int>(columns.size())) return 0;
  const TFileTypeColumn& sorted = columns[static_cast<std::size_t>(column)];
  if (!sorted.Compare) return 0;
  if (column == ext_column::TypeName) {
    // A row keeps its type name from the first sort by it.
    for (TExtNodeData* row : {left, right}) {
      if (row->Description.Length) continue;
      const int index = fass.IndexOf(ExtText(*row));
      if (fass.Fetched(index) && !fass.Description(index).isEmpty())
        row->Description.Assign(fass.Description(index).toStdString());
    }
  }
  return sorted.Compare(*left, *right);
}

void TfrmVeltrumMain::sortFileTypes(int column) {
  const std::span<const TFileTypeColumn> columns = FileTypeColumns();
  if (column < 0 || column >= static_cast<int>(columns.size()) || !columns[static_cast<std::size_t>(column)].Compare)
    return;
  const bool descending =
      column == vstExt->SortColumn() ? !vstExt->SortDescending() : !SortsAscendingFirst(*vstExt, column);
  vstExt->SetSort(column, descending);
  FitColumnTitle(*vstExt, column);  // the sort glyph beside the title
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (column == ext_column::TypeName) {
    bool queued = false;
    for (grid::PGridNode node = vstExt->GetFirstNoInit(); node; node = vstExt->GetNextNoInit(node)) {
      const TExtNodeData& type = *ExtData(*vstExt, node);
      if (!platform::IsValidExtLength(platform::DecodeFileName(type.Ext.View()))) continue;
      const QString ext = ExtText(type);
      if (fass.IndexOf(ext) >= 0) continue;
      fass.AddExtension(ext);
      queued = true;
    }
    if (queued || fass.QueuedCount() > 0) fass.GetFileIconsAndDescriptions();
  }
  vstExt->SortTree(column, vstExt->SortDescending() ? grid::sdDescending : grid::sdAscending);
  QApplication::restoreOverrideCursor();
}

void TfrmVeltrumMain::selectFilesOfChosenType() {
  const auto row = reinterpret_cast<grid::PGridNode>(popExt->property("row").value<quintptr>());
  if (!row) return;
  vstExt->ClearSelection();
  vstExt->SetSelected(row, true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  vst->BeginUpdate();
  vst->ClearSelection();
  const TExtNodeData& type = *ExtData(*vstExt, row);
  if (platform::IsValidExtLength(platform::DecodeFileName(type.Ext.View()))) SelectFilesOfType(ExtText(type));
  vst->EndUpdate();
  UpdateTreeSelectionStatus();
  pbTreemap->update();
  QApplication::restoreOverrideCursor();
}

// Every file of the type, expanded or not. Nodes are made only on the way to such a
// file: through the folders that hold one at any depth, and into a grouping node whose
// folder holds one itself.
void TfrmVeltrumMain::SelectFilesOfType(const QString& ext) {
  const auto matches = [&ext](const scan::TMFT_RECORD& record) {
    if (scan::IsFolder(record)) return false;
    const std::u16string_view name = scan::RecordName(record);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const QString own = QString::fromRawData(reinterpret_cast<const QChar*>(name.data() + dot),
                                             static_cast<qsizetype>(name.size() - dot));
    return own.compare(ext, Qt::CaseInsensitive) == 0;
  };
  std::unordered_set<const scan::TMFT_RECORD*> holding, holdingDirectly;
  std::vector<scan::PMFT_RECORD> records;
  for (grid::PGridNode top = vst->GetFirstChildNoInit(vst->RootNode()); top; top = vst->GetNextSiblingNoInit(top)) {
    if (const TTreeNodeData* data = NodeData(*vst, top); data && data->MFTRecord) records.push_back(data->MFTRecord);
  }
  while (!records.empty()) {
    const scan::PMFT_RECORD record = records.back();
    records.pop_back();
    if (record->Children) records.insert(records.end(), record->Children->begin(), record->Children->end());
    if (!matches(*record) || !record->ParentMFTRec) continue;
    holdingDirectly.insert(record->ParentMFTRec);
    for (const scan::TMFT_RECORD* up = record->ParentMFTRec; up && holding.insert(up).second; up = up->ParentMFTRec) {
    }
  }
  // In tree order: the stack takes each node's children last first.
  std::vector<grid::PGridNode> pending;
  for (grid::PGridNode top = vst->GetLastChildNoInit(vst->RootNode()); top; top = vst->GetPreviousSiblingNoInit(top))
    pending.push_back(top);
  while (!pending.empty()) {
    const grid::PGridNode node = pending.back();
    pending.pop_back();
    const TTreeNodeData* data = NodeData(*vst, node);
    if (!data || !data->MFTRecord) continue;
    const bool descend = data->GroupFlag ? holdingDirectly.contains(data->ParentMFTRecord)
                                         : holding.contains(data->MFTRecord);
    if (descend) {
      vst->GetFirstChild(node);  // makes the nodes of its rows
      for (grid::PGridNode child = vst->GetLastChildNoInit(node); child; child = vst->GetPreviousSiblingNoInit(child))
        pending.push_back(child);
    } else if (!data->GroupFlag && matches(*data->MFTRecord)) {
      vst->AddToSelection(node, false);
    }
  }
}

void TfrmVeltrumMain::loadFileTypeDetails() {
  timFass->stop();
  fass.GetFileIconsAndDescriptions();
  for (TTreeGridView* grid : {vstExt, vstFiles, vst}) grid->InvalidateTree();
}

}  // namespace veltrum::mainwindow
