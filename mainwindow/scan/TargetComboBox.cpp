#include "mainwindow/scan/TargetComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace veltrum::mainwindow {

TTargetComboBox::TTargetComboBox(QWidget* parent) : QComboBox(parent) {
  // Another entry, chosen by the user or by code, shows its own text again.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { SetShownTarget({}); });
}

void TTargetComboBox::SetShownTarget(const QString& target) {
  if (target == shownTarget_) return;
  shownTarget_ = target;
  update();
}

QString TTargetComboBox::ShownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QString text = shownTarget_.isEmpty() ? currentText() : shownTarget_;
  return fontMetrics().elidedText(text, Qt::ElideMiddle, field.width() - 2);
}

QSize TTargetComboBox::sizeHint() const {
  constexpr int kDesignedWidth = 300;
  const QSize hint = QComboBox::sizeHint();
  return {std::max(hint.width(), kDesignedWidth), hint.height()};
}

void TTargetComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = ShownText();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace veltrum::mainwindow
