// Combo-box items painted in the active appearance's colours: the list's background
// (or its disabled background), the highlight for the selected item, and the text two
// pixels in. The dialogs use it for their drop-down lists in the dark appearance.
#pragma once

#include <QStyledItemDelegate>

class QComboBox;

namespace veltrum::mainwindow {

class TStyledComboItems : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// DrawStyledComboItem for a whole combo box: its items are painted by TStyledComboItems.
void UseStyledComboItems(QComboBox& combo);

}  // namespace veltrum::mainwindow
