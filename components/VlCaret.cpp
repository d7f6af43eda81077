#include "components/VlCaret.h"

#include <QFontMetrics>
#include <QPainter>

#include "storage/utils/Exceptions.h"

namespace veltrum::components {

TVlCaret::TVlCaret(QWidget* owner) : FCaretOwner(owner) {
  if (!owner) throw storage::EVLException("TVlCaret: cannot be created without a valid Owner");
}

TVlCaret::~TVlCaret() { DestroyCaret(); }

bool TVlCaret::IsDefault() const {
  return FCaretWidth == 0 && FCaretHeight == 0 && !FGrayCaret && FCaretBitmap.isNull();
}

void TVlCaret::Changed() {
  if (FUpdateCount > 0) {
    FModified = true;
    return;
  }
  FModified = false;
  if (OnChanged) OnChanged();
}

void TVlCaret::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FModified) Changed();
}

void TVlCaret::SetBitmap(const QImage& value) {
  FCaretBitmap = value;
  FCaretWidth = 0;
  FCaretHeight = 0;
  FGrayCaret = false;
  Changed();
}

void TVlCaret::SetWidth(int value) {
  if (value == FCaretWidth) return;
  FCaretWidth = value;
  Changed();
}

void TVlCaret::SetHeight(int value) {
  if (value == FCaretHeight) return;
  FCaretHeight = value;
  Changed();
}

void TVlCaret::SetGray(bool value) {
  if (value == FGrayCaret) return;
  FGrayCaret = value;
  Changed();
}

void TVlCaret::Assign(const TVlCaret& source) {
  BeginUpdate();
  FCaretBitmap = source.FCaretBitmap;
  FCaretWidth = source.FCaretWidth;
  FCaretHeight = source.FCaretHeight;
  FGrayCaret = source.FGrayCaret;
  Changed();
  EndUpdate();
}

void TVlCaret::CreateCaret() {
  if (!FCaretOwner->hasFocus() || IsDefault()) return;
  FCaretCreated = true;
  FCaretOwner->update();
}

void TVlCaret::DestroyCaret() {
  if (!FCaretCreated || IsDefault()) return;
  FCaretCreated = false;
  FCaretOwner->update();
}

void TVlCaret::Paint(QPainter& painter, const QRect& platformCaret) const {
  if (!FCaretCreated || IsDefault()) return;
  // A bitmap caret while width, height and Gray are all unset; a sized caret otherwise.
  if (FCaretWidth == 0 && FCaretHeight == 0 && !FGrayCaret) {
    painter.drawImage(platformCaret.topLeft(), FCaretBitmap);
    return;
  }
  const QRect caret(platformCaret.left(), platformCaret.top(), FCaretWidth > 0 ? FCaretWidth : 1,
                    FCaretHeight > 0 ? FCaretHeight : platformCaret.height());
  painter.fillRect(
      caret, FGrayCaret ? FCaretOwner->palette().color(QPalette::Mid) : FCaretOwner->palette().color(QPalette::Text));
}

void TVlMaxPixel::Changed() {
  if (OnChanged) OnChanged();
}

void TVlMaxPixel::SetLength(int value) {
  if (value == FLength) return;
  FLength = value;
  Changed();
}

void TVlMaxPixel::SetUseControlFont(bool value) {
  if (value == FUseControlFont) return;
  FUseControlFont = value;
  Changed();
}

void TVlMaxPixel::SetFont(const QFont& value) {
  FFont = value;
  Changed();
}

bool TVlMaxPixel::Test(QString& text, const QFont& parentFont) const {
  if (FLength == 0) return false;
  const QFontMetrics metrics(FUseControlFont ? parentFont : FFont);
  bool cut = false;
  while (!text.isEmpty() && metrics.horizontalAdvance(text) > FLength) {
    text.chop(1);
    cut = true;
  }
  return cut;
}

}  // namespace veltrum::components
