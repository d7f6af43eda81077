// The file-type table: the space per extension of the current results (built with the
// treemap's size-rank colours), its cells with type names and icons from the cache that
// the timer fills, its sort, its menu and the command that selects a type's files.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <system_error>
#include <unordered_set>
#include <vector>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/NumberColumnFit.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewColumns.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/treemap/ExtNodeData.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/treemap/TreemapViewState.h"
#include "mainwindow/treemap/core/CushionShader.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewExportTree.h"
#include "mainwindow/views/ViewPainting.h"
#include "mainwindow/views/ViewRows.h"
#include "platform/Threads.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeOptions.h"

namespace veltrum::mainwindow {

namespace {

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

void TTreemapPane::ConnectFileTypeTable() {
  TTreeGridView& table = *treePage_.vstExt;
  grid::TGridTreeOptions& options = table.TreeOptions();
  options.SetSelectionOptions((options.SelectionOptions() | grid::toFullRowSelect) & ~grid::toMultiSelect);
  options.SetPaintOptions((options.PaintOptions() & ~(grid::toShowTreeLines | grid::toShowRoot)) |
                          grid::toHideFocusRect);
  // The type name takes the width the other columns leave: however the numbers widen
  // them, every column stays in the pane.
  grid::TGTHeader& header = table.Header();
  header.SetAutoSizeIndex(ext_column::TypeName);
  header.SetOptions(header.Options() | grid::hoAutoResize);
  typeFit_ = std::make_unique<TNumberColumnFit>(
      table, TNumberColumnFit::TRows{[this] { return pages_.lblFontSize->font(); },
                                     [this] {
                                       return [this, format = FileTypeFormat()](grid::PGridNode node, int column) {
                                         const TExtNodeData* row = ExtData(*treePage_.vstExt, node);
                                         return row ? FileTypeCellText(*row, column, format) : QString();
                                       };
                                     },
                                     {}});
  typeFit_->OnPaneWidthNeeded = [this] {
    announcements_.FileTypesNeedWidth(typeFit_->PaneWidthNeeded(), typeFit_->PaneWidthLeast());
  };
  table.SetNodeDataSize(static_cast<int>(sizeof(TExtNodeData)));

  table.OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) { paintFileTypeRow(info); };
  table.OnCompareNodes = [this](grid::TBaseGridTree*, grid::PGridNode a, grid::PGridNode b, grid::TColumnIndex column,
                                int& result) { result = compareFileTypes(a, b, column); };
  table.OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortFileTypes(hit.Column);
  };
  table.OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex, const QPoint&,
                                bool& askParent, QMenu*& menu) {
    askParent = false;
    if (node) {
      treePage_.vstExt->ClearSelection();
      treePage_.vstExt->SetSelected(node, true);
      commands_.popExt->setProperty("row", QVariant::fromValue(reinterpret_cast<quintptr>(node)));
      menu = commands_.popExt;
    } else {
      menu = commands_.popExt2;
    }
  };
  table.OnKeyAction = [](grid::TBaseGridTree*, int& key, Qt::KeyboardModifiers& shift, bool& doDefault) {
    if ((shift & Qt::ControlModifier) && (shift & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus))
      doDefault = false;
  };
  QObject::connect(commands_.mnuExtSelect, &QAction::triggered, &host_.Window, [this] { selectFilesOfChosenType(); });
  QObject::connect(timers_.timFass, &QTimer::timeout, &host_.Window, [this] { loadFileTypeDetails(); });
}

TFileTypeIconLookup TTreemapPane::TypeIconLookup() {
  return [this](const QString& extension) -> QImage {
    const int index = fass_.IndexOf(extension);
    if (index < 0) QueueExtension(NativePath(extension));
    return fass_.Fetched(index) ? fass_.SmallImage(index) : QImage();
  };
}

void TTreemapPane::FreeExtSizes() {
  view_->ExtSizes = {};
  fileTypesBuilt_ = false;
  typeFit_->Stop();
  host_.Options.TreemapColors.SetExtSizesTop12({});
}

void TTreemapPane::BuildFileTypes() { ShowFileTypes(CountFileTypes().get()); }

platform::Task<exports::TFileTypeTable> TTreemapPane::CountFileTypes() const {
  std::vector<const scan::TFinishedScan*> engines = host_.Results.Scans();
  // The roots come from the folder tree here; the worker reads only the records.
  auto count = [engines = std::move(engines), roots = TViewExportTree(host_.Views.FolderTree(), false).TopLevel()] {
    exports::TFileTypeTable table;
    table.Build(engines, nullptr, roots);
    return table;
  };
  try {
    return platform::StartTask(count);
  } catch (const std::system_error&) {
    // No thread to be had (a limit on threads or memory): counted when asked for, here.
    return platform::Task<exports::TFileTypeTable>::Deferred(std::move(count));
  }
}

void TTreemapPane::ShowFileTypes(exports::TFileTypeTable totals) {
  FreeExtSizes();
  view_->ExtSizes = std::move(totals);
  std::vector<std::u16string> top;
  for (const std::string& key : view_->ExtSizes.Top12()) top.push_back(platform::DecodeFileName(key));
  host_.Options.TreemapColors.SetExtSizesTop12(top);
  host_.Options.TreemapColors.LoadFixedExtColors();
  fileTypesBuilt_ = true;

  treePage_.vstExt->SetNodeDataSize(static_cast<int>(sizeof(TExtNodeData)));
  treePage_.vstExt->BeginUpdate();
  treePage_.vstExt->Clear();
  for (const exports::TFileTypeRow& row : view_->ExtSizes.Rows()) {
    const grid::PGridNode node = treePage_.vstExt->AddChild(treePage_.vstExt->RootNode());
    TExtNodeData* data = ExtData(*treePage_.vstExt, node);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->Ext.Assign(row.Ext);
    data->Size = row.Size;
    data->Allocated = row.Allocated;
    data->Count = row.Count;
    data->Percent = row.Percent;
  }
  treePage_.vstExt->EndUpdate();
  treePage_.vstExt->SortTree(treePage_.vstExt->SortColumn(),
                             treePage_.vstExt->SortDescending() ? grid::sdDescending : grid::sdAscending);
  typeFit_->Refit();
}

TCellFormat TTreemapPane::FileTypeFormat() const {
  TCellFormat format{host_.Views.SizeFormat(), QLocale(), false};
  format.LowerBounds = view_->ExtSizes.LowerBounds();
  return format;
}

void TTreemapPane::RefitFileTypeNumbers() {
  if (fileTypesBuilt_) typeFit_->Refit();
}

std::vector<exports::TFileTypeRow> TTreemapPane::ShownFileTypes() {
  std::vector<exports::TFileTypeRow> rows;
  for (grid::PGridNode node = treePage_.vstExt->GetFirstNoInit(); node; node = treePage_.vstExt->GetNextNoInit(node)) {
    const TExtNodeData& data = *ExtData(*treePage_.vstExt, node);
    rows.push_back({std::string(data.Ext.View()), data.Size, data.Allocated, data.Count, data.Percent});
  }
  // Every name at once, without waiting for the table's own deferred fetch.
  FetchAllTypeNames();
  return rows;
}

std::vector<exports::TFileTypeRow> TTreemapPane::FileTypeRowsForExport() {
  if (!fileTypesBuilt_ || !treePage_.panExt->isVisibleTo(&host_.Window)) BuildFileTypes();
  return ShownFileTypes();
}

bool TTreemapPane::FileTypesAreLowerBounds() const { return view_->ExtSizes.LowerBounds(); }

void TTreemapPane::QueueExtension(const std::string& ext) {
  const QString text = PathFromNative(ext);
  if (fass_.IndexOf(text) >= 0 || !platform::IsValidExtLength(platform::DecodeFileName(ext))) return;
  fass_.AddExtension(text);
  timers_.timFass->start();  // restarted by every new extension: one batch after the last
}

void TTreemapPane::paintFileTypeRow(const grid::TGTPaintInfo& info) {
  const TExtNodeData* row = ExtData(*treePage_.vstExt, info.Node);
  if (!row) return;
  QPainter& canvas = *info.Canvas;
  const QRect r = info.ContentRect;
  const QString ext = ExtText(*row);
  const int index = fass_.IndexOf(ext);
  switch (info.Column) {
    case ext_column::TypeName:
      if (index < 0) QueueExtension(std::string(row->Ext.View()));
      if (fass_.Fetched(index)) {
        DrawCellText(canvas, r, fass_.Description(index));
      } else if (ext.isEmpty()) {
        DrawCellText(canvas, r, u'(' + T("no extension") + u')');
      }
      return;
    case ext_column::Percent:
      // The same bar as a top-level row's in the folder tree.
      DrawPercentBar(canvas, info.CellRect, 0, row->Percent, BarColor(0, DarkAppearance), DarkAppearance);
      break;
    case ext_column::Extension: {
      if (index < 0) QueueExtension(std::string(row->Ext.View()));
      const int rowHeight = host_.Options.TreeRowHeight;
      DrawCellText(canvas, r.adjusted(rowHeight + 2, 0, 0, 0), ext);
      if (fass_.Fetched(index)) {
        const int h = r.height();
        const QWidget& view = *treePage_.vstExt;
        const bool large = UsesLargeViewIcons(view.devicePixelRatioF(), view.logicalDpiY(), rowHeight);
        const QRect place = large ? QRect(r.left(), r.top() + 1, h - 1, h - 1) : QRect(r.left(), r.top() + 1, 16, 16);
        (large ? fass_.LargeIcon(index) : fass_.SmallIcon(index)).paint(&canvas, place);
      }
      return;
    }
    case ext_column::Swatch: {
      const toolkit::TColor color = host_.Options.TreemapColors.GetExtColor(ext.toStdU16String());
      canvas.drawImage(QPoint(r.left() - kSwatchOverlap, r.top()),
                       Swatch(r.width() + kSwatchOverlap, r.height(), color, host_.Options.GradientEnabled));
      return;
    }
    default: break;
  }
  DrawCellText(canvas, r, FileTypeCellText(*row, info.Column, FileTypeFormat()),
               ColumnTextLook(*treePage_.vstExt, info.Column, false));
}

int TTreemapPane::compareFileTypes(grid::PGridNode a, grid::PGridNode b, int column) {
  TExtNodeData* left = ExtData(*treePage_.vstExt, a);
  TExtNodeData* right = ExtData(*treePage_.vstExt, b);
  const std::span<const TFileTypeColumn> columns = FileTypeColumns();
  if (!left || !right || column < 0 || column >= static_cast<int>(columns.size())) return 0;
  const TFileTypeColumn& sorted = columns[static_cast<std::size_t>(column)];
  if (!sorted.Compare) return 0;
  if (column == ext_column::TypeName) {
    // A row keeps its type name from the first sort by it.
    for (TExtNodeData* row : {left, right}) {
      if (row->Description.Length) continue;
      const int index = fass_.IndexOf(ExtText(*row));
      if (fass_.Fetched(index) && !fass_.Description(index).isEmpty())
        row->Description.Assign(fass_.Description(index).toStdString());
    }
  }
  return sorted.Compare(*left, *right);
}

void TTreemapPane::sortFileTypes(int column) {
  const std::span<const TFileTypeColumn> columns = FileTypeColumns();
  if (column < 0 || column >= static_cast<int>(columns.size()) || !columns[static_cast<std::size_t>(column)].Compare)
    return;
  const bool descending = column == treePage_.vstExt->SortColumn() ? !treePage_.vstExt->SortDescending()
                                                                   : !SortsAscendingFirst(*treePage_.vstExt, column);
  treePage_.vstExt->SetSort(column, descending);
  FitColumnTitle(*treePage_.vstExt, column);  // the sort glyph beside the title
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (column == ext_column::TypeName) FetchAllTypeNames();
  treePage_.vstExt->SortTree(column, treePage_.vstExt->SortDescending() ? grid::sdDescending : grid::sdAscending);
  QApplication::restoreOverrideCursor();
}

void TTreemapPane::FetchAllTypeNames() {
  for (grid::PGridNode node = treePage_.vstExt->GetFirstNoInit(); node; node = treePage_.vstExt->GetNextNoInit(node)) {
    const TExtNodeData& type = *ExtData(*treePage_.vstExt, node);
    const QString ext = ExtText(type);
    if (platform::IsValidExtLength(platform::DecodeFileName(type.Ext.View())) && fass_.IndexOf(ext) < 0)
      fass_.AddExtension(ext);
  }
  if (fass_.QueuedCount() > 0) fass_.GetFileIconsAndDescriptions();
}

void TTreemapPane::FetchTypeNamesAnew() {
  timers_.timFass->stop();
  fass_.Clear();
  // The rows keep the names they were sorted by: those of the old language.
  for (grid::PGridNode node = treePage_.vstExt->GetFirstNoInit(); node; node = treePage_.vstExt->GetNextNoInit(node))
    ExtData(*treePage_.vstExt, node)->Description.Assign({});
  if (treePage_.vstExt->SortColumn() == ext_column::TypeName) {
    FetchAllTypeNames();
    treePage_.vstExt->SortTree(ext_column::TypeName,
                               treePage_.vstExt->SortDescending() ? grid::sdDescending : grid::sdAscending);
  }
  treePage_.vstExt->InvalidateTree();
  host_.Views.RepaintRows();
}

void TTreemapPane::selectFilesOfChosenType() {
  const auto row = reinterpret_cast<grid::PGridNode>(commands_.popExt->property("row").value<quintptr>());
  if (!row) return;
  treePage_.vstExt->ClearSelection();
  treePage_.vstExt->SetSelected(row, true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TExtNodeData& type = *ExtData(*treePage_.vstExt, row);
  const bool valid = platform::IsValidExtLength(platform::DecodeFileName(type.Ext.View()));
  host_.Views.SelectFilesOfType(valid ? ExtText(type) : QString());
  treePage_.pbTreemap->update();
  QApplication::restoreOverrideCursor();
}

void TTreemapPane::loadFileTypeDetails() {
  timers_.timFass->stop();
  fass_.GetFileIconsAndDescriptions();
  treePage_.vstExt->InvalidateTree();
  host_.Views.RepaintRows();
}

}  // namespace veltrum::mainwindow
