// The panel's settable size.
#include "platform/toolkit/StoredControls.h"

#include <QResizeEvent>

namespace veltrum::toolkit {

int TVlPanel::Width() const { return FKeptWidth > 0 ? FKeptWidth : ShownSize().width(); }
int TVlPanel::Height() const { return ShownSize().height(); }

QSize TVlPanel::ShownSize() const {
  if (isVisible() || !FShownSize.isValid()) return size();
  return FShownSize;
}

void TVlPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (isVisible()) FShownSize = size();
}

void TVlPanel::SetWidth(int value) {
  FWidth = value;
  FKeptWidth = 0;
  if (FShownSize.isValid()) FShownSize.setWidth(value);
  resize(value, height());
  updateGeometry();
}

void TVlPanel::SetHeight(int value) {
  FHeight = value;
  if (FShownSize.isValid()) FShownSize.setHeight(value);
  resize(width(), value);
  updateGeometry();
}

QSize TVlPanel::sizeHint() const {
  QSize hint = QFrame::sizeHint();
  if (FWidth >= 0) hint.setWidth(FWidth);
  if (FHeight >= 0) hint.setHeight(FHeight);
  return hint;
}

}  // namespace veltrum::toolkit
