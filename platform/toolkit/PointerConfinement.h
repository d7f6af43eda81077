// Keeps the pointer inside a control while a mouse button is held on it.
//
// On X11 the server does it: the control's window grabs the pointer confined to an
// input-only window laid over the control, so neither the mouse nor a warp takes the
// pointer out until the grab ends. The grab replaces the one the server made for the
// pressed button, whose events still reach the control as before.
//
// Where there is no X11 (or the server refuses the grab), each move the control sees
// outside its rectangle puts the pointer back at the nearest point inside, where a
// confined pointer would have stopped, and the move counts there. Where the window
// system lets no program move the pointer (Wayland), the move still counts at that point.
// UI thread only.
#pragma once

#include <QPoint>
#include <memory>

class QWidget;

namespace veltrum::toolkit {

class TPointerConfinement {
 public:
  TPointerConfinement();
  ~TPointerConfinement();
  TPointerConfinement(const TPointerConfinement&) = delete;
  TPointerConfinement& operator=(const TPointerConfinement&) = delete;

  // From now on, until Release, the pointer stays in the control's rectangle as it is
  // now. Confining again while confined changes nothing.
  void Confine(const QWidget& control);
  void Release();
  bool Active() const { return FActive; }
  // Whether the window system holds the pointer in (rather than Keep).
  bool HeldByWindowSystem() const { return FServerGrab != nullptr; }
  // A move's point in the control's coordinates as the pointer gives it: while
  // confined and outside the control, the nearest point inside, where the pointer is
  // put back unless the window system holds it in already.
  QPoint Keep(const QWidget& control, QPoint point) const;

 private:
  class TServerGrab;
  bool FActive = false;
  std::unique_ptr<TServerGrab> FServerGrab;
};

}  // namespace veltrum::toolkit
