// The panel's settable size.
#include "platform/toolkit/StoredControls.h"

namespace veltrum::toolkit {

void TVlPanel::SetWidth(int value) {
  FWidth = value;
  resize(value, height());
  updateGeometry();
}

void TVlPanel::SetHeight(int value) {
  FHeight = value;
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
