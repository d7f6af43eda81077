#include "mainwindow/shared/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace veltrum::mainwindow {

namespace {

// The whole text as a tooltip: escaped (a name is never read as markup), in lines of at
// most kLine characters broken at blanks where there are any, so a long line of a path
// neither runs off the screen nor shrinks into a narrow column.
QString WholeTextTip(const QString& text) {
  constexpr qsizetype kLine = 90;
  QStringList lines;
  QString line;
  for (QString word : text.split(u' ')) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > kLine) {
      lines << line;
      line.clear();
    }
    while (word.size() > kLine) {
      lines << word.left(kLine);
      word.remove(0, kLine);
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  lines << line;
  for (QString& each : lines) each = each.toHtmlEscaped();
  return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join(QStringLiteral("<br>")));
}

}  // namespace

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
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), WholeTextTip(text()), this);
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
