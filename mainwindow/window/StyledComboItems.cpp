#include "mainwindow/window/StyledComboItems.h"

#include <QComboBox>
#include <QPainter>

namespace veltrum::mainwindow {

void TStyledComboItems::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool enabled = option.state & QStyle::State_Enabled;
  const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
  QColor background = option.palette.color(group, QPalette::Base);
  QColor text = option.palette.color(group, QPalette::Text);
  if (option.state & QStyle::State_Selected) {
    background = option.palette.color(group, QPalette::Highlight);
    text = option.palette.color(group, QPalette::HighlightedText);
  }
  painter->fillRect(option.rect, background);
  painter->setPen(text);
  painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data(Qt::DisplayRole).toString());
}

void UseStyledComboItems(QComboBox& combo) { combo.setItemDelegate(new TStyledComboItems(&combo)); }

}  // namespace veltrum::mainwindow
