#include "mainwindow/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace veltrum::mainwindow {

TElidedLabel::TElidedLabel(QWidget* parent, TElision elision)
    : QLabel(parent), mode_(elision == TElision::Middle ? Qt::ElideMiddle : Qt::ElideRight) {
  setTextFormat(Qt::PlainText);
}

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), mode_, std::max(0, contentsRect().width() - 2 * margin()));
}

QSize TElidedLabel::minimumSizeHint() const {
  const QMargins frame = contentsMargins();
  return {fontMetrics().horizontalAdvance(QChar(0x2026)) + frame.left() + frame.right() + 2 * margin(),
          QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace veltrum::mainwindow
