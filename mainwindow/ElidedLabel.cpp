#include "mainwindow/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace veltrum::mainwindow {

TElidedLabel::TElidedLabel(QWidget* parent, TElision elision, int keepCharacters)
    : QLabel(parent),
      mode_(elision == TElision::Middle ? Qt::ElideMiddle : Qt::ElideRight),
      keepCharacters_(keepCharacters) {
  setTextFormat(Qt::PlainText);
}

// Widths in fractions of a pixel, rounded up: a text that needs 57.4 pixels does not fit
// into 57.
QString TElidedLabel::ShownText() const {
  return QFontMetricsF(font()).elidedText(text(), mode_, std::max(0, contentsRect().width() - 2 * margin()));
}

QSize TElidedLabel::minimumSizeHint() const {
  const QFontMetricsF metrics(font());
  const qreal kept = std::min(metrics.horizontalAdvance(text()), keepCharacters_ * metrics.averageCharWidth());
  const QMargins frame = contentsMargins();
  const qreal shown = std::max(kept, metrics.horizontalAdvance(QChar(0x2026)));
  return {qCeil(shown) + frame.left() + frame.right() + 2 * margin(), QLabel::minimumSizeHint().height()};
}

bool TElidedLabel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !toolTip().isEmpty()) return QLabel::event(event);
  if (ShownText() == text()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // As escaped markup: a name is never read as markup, and a long line wraps.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       QStringLiteral("<qt>%1</qt>").arg(text().toHtmlEscaped()), this);
  }
  return true;
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                        ShownText(), foregroundRole());
}

}  // namespace veltrum::mainwindow
