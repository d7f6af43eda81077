// Keeps the pointer inside a control while a mouse button is held on it. X11 confines
// the pointer only to a native window it grabs, which Qt does not offer for a widget, so
// each move the control sees outside its rectangle puts the pointer back at the nearest
// point inside, where a confined pointer would have stopped, and the move counts there.
// Where the window system lets no program move the pointer (Wayland), the move still
// counts at that point. UI thread only.
#pragma once

#include <QPoint>

class QWidget;

namespace veltrum::toolkit {

class TPointerConfinement {
 public:
  // From now on, until Release.
  void Confine() { FActive = true; }
  void Release() { FActive = false; }
  bool Active() const { return FActive; }
  // A move's point in the control's coordinates as the pointer gives it: while
  // confined and outside the control, the pointer is put back and the nearest point
  // inside comes back.
  QPoint Keep(const QWidget& control, QPoint point) const;

 private:
  bool FActive = false;
};

}  // namespace veltrum::toolkit
