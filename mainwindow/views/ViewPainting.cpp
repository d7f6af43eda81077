#include "mainwindow/views/ViewPainting.h"

#include <QPainter>

#include <algorithm>

#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/formatting/RecordText.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/views/ViewRows.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/CustomImageList.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::uint32_t kHidden = 0x2, kSystem = 0x4, kCompressed = 0x800;
constexpr toolkit::TColor kDeletedColor = 0x0000FF;
constexpr toolkit::TColor kNotReadColor = 0x0058B8, kNotReadDarkColor = 0x40A8FF;

enum SmallImage { kSmallFolder = 0, kSmallGroup = 1, kSmallDrive = 2 };
enum LargeImage { kLargeFolder = 0, kLargeSystem = 1, kLargeDrive = 4 };


// Large pictures are stretched into a square of the text's height.
void DrawStretched(QPainter& painter, const QImage& image, const QRect& text, int inset) {
  if (image.isNull()) return;
  const int h = text.height();
  painter.drawImage(QRect(text.left(), text.top() + 1, h - inset, h - inset), image);
}

}  // namespace

QString FileTypeIconKey(std::u16string_view name) {
  return QString::fromStdU16String(platform::UpperAscii(platform::TypeExtension(name)));
}

QColor SelectedRowTextColor(toolkit::TColor selectionFill) {
  const int grey = toolkit::GetRValue(ColorToGrey(selectionFill));
  return grey >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QRect BeginCell(const grid::TGTPaintInfo& info, bool selected, const TRowPaintStyle& style) {
  QPainter& painter = *info.Canvas;
  painter.setFont(style.Font);
  if (style.AlternateRows && !selected && info.Node != nullptr && (info.Node->Index % 2) == 1) {
    const QRect area = info.Column == 0 ? info.ContentRect : info.CellRect;
    painter.fillRect(area, toolkit::ToQColor(style.Dark ? 0x101010 : 0xF0F0F0));
  }
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(selected ? SelectedRowTextColor(style.SelectionFill)
                          : style.Palette.color(QPalette::Active, QPalette::WindowText));
  const QRect& content = info.ContentRect;
  return grid::RectFromEdges(content.left() + style.TextMargin, content.top(),
                             grid::RightEdge(content) - style.TextMargin - 1, grid::BottomEdge(content) - 1);
}

void DrawNodeIcon(QPainter& painter, const TTreeNodeData& data, QRect& text, const TRowPaintStyle& style) {
  const scan::TMFT_RECORD& record = *data.MFTRecord;
  const std::uint32_t attributes = scan::FieldValue(record.DOSAttrib);
  const bool large = style.LargeIcons && style.LargeImages != nullptr;
  const toolkit::TCustomImageList* small = style.SmallImages;
  if (IsScanRoot(data) || data.GroupFlag || scan::IsFolder(record)) {
    const bool system = (attributes & kSystem) != 0, hidden = (attributes & kHidden) != 0;
    if (large && !data.GroupFlag) {
      const int index = IsScanRoot(data) ? kLargeDrive : (system ? kLargeSystem : kLargeFolder) + (hidden ? 2 : 0);
      DrawStretched(painter, style.LargeImages->GetImage(index), text, 0);
    } else if (small != nullptr) {
      const int index = IsScanRoot(data) ? kSmallDrive : (data.GroupFlag ? kSmallGroup : (system ? 1 : kSmallFolder));
      small->Draw(painter, text.left(), text.top() + 1 + (text.height() - small->Height()) / 2, index,
                  !hidden || IsScanRoot(data));
    }
  } else if (style.FileTypeIcon) {
    const QString extension = FileTypeIconKey(scan::RecordName(record));
    if (!extension.isEmpty()) {
      const QImage icon = style.FileTypeIcon(extension);
      if (large) {
        DrawStretched(painter, icon, text, 1);
      } else if (!icon.isNull()) {
        painter.drawImage(QPoint(text.left(), text.top() + 1 + (text.height() - icon.height()) / 2), icon);
      }
    }
  }
  text.setLeft(text.left() + style.RowHeight + 2);
}

void SetNameColor(QPainter& painter, const scan::TMFT_RECORD& record, const TRowPaintStyle& style) {
  const std::uint32_t attributes = scan::FieldValue(record.DOSAttrib);
  if (attributes & kCompressed) {
    painter.setPen(style.Dark ? toolkit::ToQColor(formatting::LightenColor(formatting::LightenColor(0x808000)))
                              : style.Palette.color(QPalette::Active, QPalette::Highlight));
  }
  if (attributes & kHidden) {
    painter.setPen(style.Dark ? toolkit::ToQColor(0xA0A0A0)
                              : style.Palette.color(QPalette::Disabled, QPalette::Text));
  }
  // What could not be read stands out from every other kind, in amber: not red, which
  // says deleted.
  if (scan::IsNotRead(record)) painter.setPen(toolkit::ToQColor(style.Dark ? kNotReadDarkColor : kNotReadColor));
}

void DrawPercentBar(QPainter& painter, const QRect& cell, int indent, float percent, toolkit::TColor bar, bool dark) {
  const int x0 = cell.left() + indent;
  const int span = std::max(0, cell.width() - indent);
  const int filled = std::clamp(static_cast<int>(percent / 100.0f * static_cast<float>(span)), 0, span);
  const int bottom = grid::BottomEdge(cell) - 1;
  if (filled > 0) painter.fillRect(grid::RectFromEdges(x0, cell.top(), x0 + filled, bottom), toolkit::ToQColor(bar));
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(toolkit::ToQColor(dark ? 0x404040 : 0xE0E0E0));
  // A frame over the rectangle's edges: QPainter's outline covers right and bottom too.
  painter.drawRect(grid::RectFromEdges(x0, cell.top(), grid::RightEdge(cell) - 1, bottom - 1));
  painter.restore();
}

TCellTextLook ColumnTextLook(const TTreeGridView& view, int column, bool deleted) {
  const std::vector<TViewColumn>& columns = view.DesignedColumns();
  if (column < 0 || column >= static_cast<int>(columns.size())) return {.Deleted = deleted};
  const TViewColumn& designed = columns[static_cast<std::size_t>(column)];
  return {designed.Alignment == grid::taRightJustify, designed.Holds == TColumnContent::Figures, deleted};
}

void DrawCellText(QPainter& painter, const QRect& text, const QString& value, const TCellTextLook& look) {
  if (value.isEmpty() || text.width() <= 0) return;
  if (look.Deleted) {
    QFont struck = painter.font();
    struck.setStrikeOut(true);
    painter.setFont(struck);
    painter.setPen(toolkit::ToQColor(kDeletedColor));
  }
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (look.RightAligned ? Qt::AlignRight : Qt::AlignLeft);
  painter.drawText(text, flags, ElidedCellText(painter.fontMetrics(), value, text.width(), look.Figure));
}

QString ElidedCellText(const QFontMetrics& metrics, const QString& value, int width, bool figure) {
  if (!figure) return ElidedToWidth(metrics, value, width);
  if (metrics.horizontalAdvance(value) <= width) return value;
  // A figure cut short would read as another one ("15.12.2…" for a date of 2026): what
  // does not fit shows as marks that cannot be taken for one, as a spreadsheet shows it.
  const int mark = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
  return QString(std::clamp(width / mark, 0, 3), u'#');
}

// Qt measures the part it keeps and the ellipsis apart, and together they may come out a
// pixel or two wider than asked ("Einfaches T…" for 80 pixels is 81): a narrower width
// then, until the whole fits.
QString ElidedToWidth(const QFontMetrics& metrics, const QString& value, int width) {
  QString shown = metrics.elidedText(value, Qt::ElideRight, std::max(0, width));
  for (int room = width - 1; room > 0 && metrics.horizontalAdvance(shown) > width; --room)
    shown = metrics.elidedText(value, Qt::ElideRight, room);
  return metrics.horizontalAdvance(shown) <= width ? shown : QString();
}

}  // namespace veltrum::mainwindow
