#include "mainwindow/views/FilterEdit.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/views/MatchHighlight.h"

namespace veltrum::mainwindow {

TFilterEdit::TFilterEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { PaintFilterText(); });
}

QColor TFilterEdit::ConditionColor() { return toolkit::ToQColor(formatting::LightenColor(0x808000)); }

void TFilterEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  PaintFilterText();
}

// The keyboard's direction may have changed with a layout switch.
void TFilterEdit::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  PaintFilterText();
}

// The formats reach the layout through an input-method event without pre-edit text;
// its attribute positions count from the cursor.
void TFilterEdit::PaintFilterText() {
  QList<QInputMethodEvent::Attribute> attributes;
  const QString content = text();
  if (!IsKeyboardRightToLeft() && !HasRightToLeftChars(content)) {
    const std::vector<bool> mask = ConditionColorMask(content);
    QTextCharFormat condition;
    condition.setForeground(ConditionColor());
    for (std::size_t i = 0; i < mask.size();) {
      if (!mask[i]) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < mask.size() && mask[end]) ++end;
      attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                 static_cast<int>(i) - cursorPosition(), static_cast<int>(end - i),
                                                 condition);
      i = end;
    }
  }
  QInputMethodEvent event(QString(), attributes);
  QCoreApplication::sendEvent(this, &event);
}

}  // namespace veltrum::mainwindow
