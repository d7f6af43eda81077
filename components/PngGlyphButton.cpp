#include "components/PngGlyphButton.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace veltrum::components {

TPngButtonPlacement CalcPngButtonLayout(QSize glyphSize, QSize textSize, const QRect& client, bool pressed, bool down,
                                        TButtonLayout layout, int margin, int spacing, bool rightToLeft) {
  if (rightToLeft && layout == TButtonLayout::blGlyphLeft)
    layout = TButtonLayout::blGlyphRight;
  else if (rightToLeft && layout == TButtonLayout::blGlyphRight)
    layout = TButtonLayout::blGlyphLeft;
  const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
  const QPoint c(client.width(), client.height());
  const QPoint g(glyphSize.width(), glyphSize.height());
  const QPoint t(textSize.width(), textSize.height());
  TPngButtonPlacement result;
  if (horizontal)
    result.glyph.setY((c.y() - g.y() + 1) / 2);
  else
    result.glyph.setX((c.x() - g.x() + 1) / 2);
  if (t.x() == 0 || g.x() == 0) spacing = 0;

  auto along = [horizontal](QPoint p) { return horizontal ? p.x() : p.y(); };
  if (margin == -1) {
    if (spacing == -1) {
      margin = (along(c) - along(g + t)) / 3;
      spacing = margin;
    } else {
      margin = (along(c) - (along(g) + spacing + along(t))) / 2;
    }
  } else if (spacing == -1) {
    spacing = (along(c) - (margin + along(g)) - along(t)) / 2;
  }

  switch (layout) {
    case TButtonLayout::blGlyphLeft:
      result.glyph.setX(margin);
      break;
    case TButtonLayout::blGlyphRight:
      result.glyph.setX(c.x() - margin - g.x());
      break;
    case TButtonLayout::blGlyphTop:
      result.glyph.setY(margin);
      break;
    case TButtonLayout::blGlyphBottom:
      result.glyph.setY(c.y() - margin - g.y());
      break;
  }
  if (horizontal)
    result.text.setY((c.y() - t.y()) / 2);
  else
    result.text.setX((c.x() - t.x()) / 2);
  switch (layout) {
    case TButtonLayout::blGlyphLeft:
      result.text.setX(result.glyph.x() + g.x() + spacing);
      break;
    case TButtonLayout::blGlyphRight:
      result.text.setX(result.glyph.x() - spacing - t.x());
      break;
    case TButtonLayout::blGlyphTop:
      result.text.setY(result.glyph.y() + g.y() + spacing);
      break;
    case TButtonLayout::blGlyphBottom:
      result.text.setY(result.glyph.y() - spacing - t.y());
      break;
  }
  const int shift = pressed || down ? 1 : 0;
  const QPoint offset(client.left() + shift, client.top() + shift);
  result.glyph += offset;
  result.text += offset;
  return result;
}

TPngGlyphButton::TPngGlyphButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

// A button freed while it has the focus sees no focus change any more.
TPngGlyphButton::~TPngGlyphButton() { GiveBackDefaultRole(); }

void TPngGlyphButton::SetPngImage(const QImage& value) {
  // QImageReader applies no gamma by default, so the glyph keeps its stored colours.
  FPngImage = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32);
  FImageFromAction = false;
  update();
}

void TPngGlyphButton::ActionChange(const toolkit::TCustomImageList* images, int imageIndex) {
  if (!images || imageIndex < 0 || imageIndex >= images->Count()) return;
  if (!FPngImage.isNull() && !FImageFromAction) return;
  FPngImage = PngFromImageList(*images, imageIndex);
  FImageFromAction = true;
  update();
}

void TPngGlyphButton::SetPngOptions(TPngOptions value) {
  if (value == FPngOptions) return;
  FPngOptions = value;
  update();
}

void TPngGlyphButton::SetLayout(TButtonLayout value) {
  FLayout = value;
  update();
}

void TPngGlyphButton::SetMargin(int value) {
  FMargin = value;
  update();
}

void TPngGlyphButton::SetSpacing(int value) {
  FSpacing = value;
  update();
}

void TPngGlyphButton::SetDefault(bool value) {
  if (value == FIsFocused) return;
  FIsFocused = value;
  update();
}

QSize TPngGlyphButton::sizeHint() const { return {75, 25}; }

QSize TPngGlyphButton::CaptionSize() const {
  if (text().isEmpty()) return {};
  const QFontMetrics metrics(font());
  return metrics.boundingRect(QRect(0, 0, width(), 0), Qt::TextSingleLine, text()).size();
}

TPngButtonPlacement TPngGlyphButton::Placement() const {
  return CalcPngButtonLayout(FPngImage.size(), CaptionSize(), rect(), isDown(), false, FLayout, FMargin, FSpacing,
                             layoutDirection() == Qt::RightToLeft);
}

void TPngGlyphButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  if (FIsFocused) option.features |= QStyleOptionButton::DefaultButton;
  if (FMouseInControl && isEnabled()) option.state |= QStyle::State_MouseOver;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const TPngButtonPlacement placement = Placement();
  if (!FPngImage.isNull())
    DrawPngImage(FPngImage, painter, QRect(placement.glyph, FPngImage.size()), isEnabled() ? 0 : FPngOptions);
  if (!text().isEmpty()) {
    const QRect caption(placement.text, QPoint(width(), height()));
    const int flags = Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
    if (isEnabled()) {
      painter.setPen(palette().color(QPalette::ButtonText));
      painter.drawText(caption, flags, text());
    } else {
      painter.setPen(toolkit::ToQColor(toolkit::clBtnHighlight, &palette()));
      painter.drawText(caption.translated(1, 1), flags, text());
      painter.setPen(toolkit::ToQColor(toolkit::clBtnShadow, &palette()));
      painter.drawText(caption, flags, text());
    }
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void TPngGlyphButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (!FMouseInControl) {
    FMouseInControl = true;
    update();
  }
}

void TPngGlyphButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (FMouseInControl) {
    FMouseInControl = false;
    update();
  }
}

void TPngGlyphButton::TakeDefaultRole() {
  for (QPushButton* button : window()->findChildren<QPushButton*>()) {
    if (button->window() != window() || !button->isDefault()) continue;
    button->setDefault(false);
    FDefaultsTakenOver.emplace_back(button);
  }
  SetDefault(true);
}

void TPngGlyphButton::GiveBackDefaultRole() {
  SetDefault(false);
  for (const QPointer<QPushButton>& button : FDefaultsTakenOver)
    if (button) button->setDefault(true);
  FDefaultsTakenOver.clear();
}

void TPngGlyphButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  // A popup (a menu of the window) takes the focus for a moment only.
  if (event->reason() != Qt::PopupFocusReason) TakeDefaultRole();
}

void TPngGlyphButton::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) GiveBackDefaultRole();
  QAbstractButton::focusOutEvent(event);
}

void TPngGlyphButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && FIsFocused && !event->isAutoRepeat()) {
    click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace veltrum::components
