#include "components/PaintEdit.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "components/VlExStdCtrls.h"
#include "platform/toolkit/ParentFlags.h"

namespace veltrum::components {
namespace {

// The edit's frame as the edit describes it to its style.
QStyleOptionFrame EditFrame(const QLineEdit& editor) {
  QStyleOptionFrame frame;
  frame.initFrom(&editor);
  frame.rect = editor.rect();
  frame.lineWidth = EditStyleFrameWidth(editor);
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  if (editor.isReadOnly()) frame.state |= QStyle::State_ReadOnly;
  frame.features = QStyleOptionFrame::None;
  return frame;
}

// Left and right alignment swap under right to left.
Qt::Alignment Mirrored(Qt::Alignment alignment) {
  if (alignment & Qt::AlignLeft) return (alignment & ~Qt::AlignLeft) | Qt::AlignRight;
  if (alignment & Qt::AlignRight) return (alignment & ~Qt::AlignRight) | Qt::AlignLeft;
  return alignment;
}

}  // namespace

bool IsFlatEdit(const QLineEdit& editor) { return editor.hasFrame() && !toolkit::Ctl3D(editor); }

int EditStyleFrameWidth(const QLineEdit& editor) {
  if (!editor.hasFrame() || IsFlatEdit(editor)) return 0;
  QStyleOptionFrame frame;
  frame.initFrom(&editor);
  return editor.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &editor);
}

void DrawFlatEditBorder(const QLineEdit& editor, QPainter& canvas) {
  if (!IsFlatEdit(editor)) return;
  canvas.save();
  canvas.setPen(toolkit::ToQColor(toolkit::clWindowFrame, &editor.palette()));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(editor.rect().adjusted(0, 0, -1, -1));
  canvas.restore();
}

QRect EditClientRect(const QLineEdit& editor) {
  const int frame = IsFlatEdit(editor) ? 1 : EditStyleFrameWidth(editor);
  return editor.rect().adjusted(frame, frame, -frame, -frame);
}

QRect EditTextRect(const QLineEdit& editor) {
  // The edit keeps 2 pixels at each side inside its contents and centres its line.
  constexpr int kHorizontalMargin = 2;
  const QStyleOptionFrame frame = EditFrame(editor);
  const QRect contents =
      editor.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &editor).marginsRemoved(editor.textMargins());
  const int lineHeight = editor.fontMetrics().height();
  return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - lineHeight + 1) / 2,
          contents.width() - 2 * kHorizontalMargin, lineHeight};
}

int EditTextX(const QRect& textRect, int textWidth, Qt::Alignment alignment, bool popupVisible) {
  if (popupVisible || (alignment & Qt::AlignLeft)) return textRect.left();
  if (alignment & Qt::AlignRight) return textRect.left() + textRect.width() - textWidth;
  return (textRect.left() + textRect.left() + textRect.width() - textWidth) / 2;
}

void EraseEditBackground(QLineEdit& editor, QPainter& canvas) {
  if (auto* extended = dynamic_cast<TVlExCustomEdit*>(&editor); extended && extended->EraseBackground(canvas)) return;
  canvas.fillRect(EditClientRect(editor), editor.palette().color(QPalette::Base));
}

bool PaintEdit(QLineEdit& editor, const QString& text, Qt::Alignment alignment, bool popupVisible,
               toolkit::TColor disabledTextColor, bool standardDraw, std::unique_ptr<QPainter>& canvas) {
  if (editor.isRightToLeft()) alignment = Mirrored(alignment);
  if (standardDraw) return false;
  if (!canvas) canvas = std::make_unique<QPainter>(&editor);
  QPainter& painter = *canvas;
  painter.save();
  painter.setFont(editor.font());
  const QRect textRect = EditTextRect(editor);
  const QPoint at(EditTextX(textRect, painter.fontMetrics().horizontalAdvance(text), alignment, popupVisible),
                  textRect.top() + painter.fontMetrics().ascent());
  // The colours are the palette's, which holds the active appearance's.
  const QPalette& colours = editor.palette();
  if (editor.isEnabled()) {
    painter.fillRect(EditClientRect(editor), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Text));
  } else {
    EraseEditBackground(editor, painter);
    painter.setPen(toolkit::ToQColor(disabledTextColor, &colours));
  }
  // The border around the client area: the style's, or the flat one.
  if (EditStyleFrameWidth(editor) > 0) {
    const QStyleOptionFrame frame = EditFrame(editor);
    editor.style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, &editor);
  }
  DrawFlatEditBorder(editor, painter);
  painter.setClipRect(textRect);
  painter.drawText(at, text);
  painter.restore();
  return true;
}

}  // namespace veltrum::components
