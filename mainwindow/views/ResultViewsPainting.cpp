// The rows of the folder tree and the file list: the style both paint with (font,
// palette, icons, alternate rows) and each view's cells.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

#include "components/ComponentArt.h"
#include "components/PngIconList.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/MatchHighlight.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewPainting.h"
#include "mainwindow/views/ViewRows.h"
#include "platform/pure/PathParts.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

TRowPaintStyle TResultViews::RowPaintStyle(const TTreeGridView& view) const {
  TRowPaintStyle style;
  style.Font = pages_.lblFontSize->font();
  style.Palette = QApplication::palette();
  style.Dark = DarkAppearance;
  style.AlternateRows = window_.Options.TreeAltRowColors > 0;
  style.TextMargin = view.TextMargin();
  style.RowHeight = treePage_.vst->RowHeight();
  style.SmallImages = pages_.pImages;
  style.LargeIcons = UsesLargeViewIcons(view.devicePixelRatioF(), view.logicalDpiY(), treePage_.vst->RowHeight());
  style.LargeImages = style.LargeIcons ? &LargeImages() : nullptr;
  style.FileTypeIcon = fileTypeIcon_;
  style.SelectionFill = view.SelectionColor();
  return style;
}

const components::TPngIconList& TResultViews::LargeImages() const {
  if (!largeImages_) {
    largeImages_ = std::make_unique<components::TPngIconList>(nullptr, 256, 256);
    components::FillLargeImages(*largeImages_);
  }
  return *largeImages_;
}

TCellFormat TResultViews::FolderTreeFormat() const {
  return {SizeFormat(), QLocale(), treePage_.vst->SortColumn() == tree_column::Allocated, window_.DatesLocale};
}

TCellFormat TResultViews::FileListFormat() const {
  return {SizeFormat(), QLocale(), filePage_.vstFiles->SortColumn() == list_column::Allocated,
          window_.DatesLocale};
}

void TResultViews::paintFolderTreeRow(const grid::TGTPaintInfo& info) {
  const TTreeNodeData* data = NodeData(*treePage_.vst, info.Node);
  if (data == nullptr || data->MFTRecord == nullptr) return;
  QPainter& painter = *info.Canvas;
  const TRowPaintStyle style = RowPaintStyle(*treePage_.vst);
  QRect text = BeginCell(info, treePage_.vst->Selected(info.Node), style);
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  const TCellFormat format = FolderTreeFormat();
  const int column = info.Column;
  if (column == tree_column::Name) {
    DrawNodeIcon(painter, *data, text, style);
    if (!IsScanRoot(*data) && !data->GroupFlag) SetNameColor(painter, record, style);
  } else if (column == tree_column::Percent && !ShowsNoFigures(record)) {
    const int indent = (info.CellRect.width() / 12) * std::min(data->Level + data->GroupFlag, 7);
    DrawPercentBar(painter, info.CellRect, indent, PercentOfParent(*treePage_.vst, info.Node, format.AllocatedSort),
                   BarColor(data->Level, style.Dark), style.Dark);
  } else if (column == tree_column::Allocated && scan::IsUncountedName(record)) {
    painter.setPen(style.Palette.color(QPalette::Disabled, QPalette::Text));
  }
  DrawCellText(painter, text, FolderTreeCellText(*treePage_.vst, info.Node, column, format),
               ColumnTextLook(*treePage_.vst, column, record.Deleted));
}

void TResultViews::paintFileListRow(const grid::TGTPaintInfo& info) {
  const TTreeNodeData* data = NodeData(*filePage_.vstFiles, info.Node);
  if (data == nullptr || data->MFTRecord == nullptr) return;
  QPainter& painter = *info.Canvas;
  const TRowPaintStyle style = RowPaintStyle(*filePage_.vstFiles);
  QRect text = BeginCell(info, filePage_.vstFiles->Selected(info.Node), style);
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  const TCellFormat format = FileListFormat();
  const scan::TMFT_RECORD* root = window_.Results.RootRecord();
  const int column = info.Column;
  if (column == list_column::Name) {
    DrawNodeIcon(painter, *data, text, style);
    SetNameColor(painter, record, style);
    const std::u16string fullPath = scan::GetFullPath(&record);
    const QString path = QString::fromStdU16String(fullPath);
    // In name mode only the name is marked; the folder part is shown as it is.
    const auto nameStart = static_cast<qsizetype>(
        filePage_.rbMatchFilename->isChecked() ? fullPath.size() - platform::LastPartOf(fullPath).size() : 0);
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
    DrawPercentBar(painter, info.CellRect, 0, PercentOfDrive(record, root, format.AllocatedSort),
                   BarColor(0, style.Dark), style.Dark);
  } else if (column == list_column::Allocated && scan::IsUncountedName(record)) {
    painter.setPen(style.Palette.color(QPalette::Disabled, QPalette::Text));
  }
  DrawCellText(painter, text, FileListCellText(record, column, root, format),
               ColumnTextLook(*filePage_.vstFiles, column, record.Deleted));
}

}  // namespace veltrum::mainwindow
