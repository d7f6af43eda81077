#include "platform/toolkit/PointerConfinement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace veltrum::toolkit {

// An active pointer grab of the control's top-level window, confined to an input-only
// child window over the control. It owns both: the grab ends and the window goes with it.
class TPointerConfinement::TServerGrab {
 public:
  // None where the window system is not X11, the control has no native window above it
  // yet, or the server refuses the grab.
  static std::unique_ptr<TServerGrab> Start(const QWidget& control);
  ~TServerGrab();
  TServerGrab(const TServerGrab&) = delete;
  TServerGrab& operator=(const TServerGrab&) = delete;

 private:
  TServerGrab(xcb_connection_t* connection, xcb_window_t confineTo) : FConnection(connection), FConfineTo(confineTo) {}

  xcb_connection_t* FConnection;
  xcb_window_t FConfineTo;
};

std::unique_ptr<TPointerConfinement::TServerGrab> TPointerConfinement::TServerGrab::Start(const QWidget& control) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Qt answers for the X11 interface on other platforms too, with no connection.
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  const QWidget* top = control.window();
  QWindow* topWindow = top->windowHandle();
  if (!connection || !topWindow || !top->internalWinId() || control.rect().isEmpty()) return nullptr;
  const auto topId = static_cast<xcb_window_t>(top->internalWinId());
  // The control's rectangle in the native window's pixels.
  const qreal ratio = topWindow->devicePixelRatio();
  const QRect area(control.mapTo(top, QPoint(0, 0)), control.size());
  const QRect native(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                     QSize(std::max(1, qRound(area.width() * ratio)), std::max(1, qRound(area.height() * ratio))));
  const xcb_window_t confineTo = xcb_generate_id(connection);
  xcb_create_window(connection, 0, confineTo, topId, static_cast<int16_t>(native.x()), static_cast<int16_t>(native.y()),
                    static_cast<uint16_t>(native.width()), static_cast<uint16_t>(native.height()), 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(connection, confineTo);
  // The server's grab for the pressed button is of the kind Qt asked its events in; a
  // grab of another kind is refused while it holds, so it is let go first.
  topWindow->setMouseGrabEnabled(false);
  constexpr uint16_t kEvents =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
  const xcb_grab_pointer_cookie_t cookie = xcb_grab_pointer(connection, 1, topId, kEvents, XCB_GRAB_MODE_ASYNC,
                                                            XCB_GRAB_MODE_ASYNC, confineTo, XCB_NONE, XCB_CURRENT_TIME);
  xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(connection, cookie, nullptr);
  const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(reply);  // xcb hands the reply over with malloc
  if (!grabbed) {
    xcb_destroy_window(connection, confineTo);
    xcb_flush(connection);
    return nullptr;
  }
  return std::unique_ptr<TServerGrab>(new TServerGrab(connection, confineTo));
}

TPointerConfinement::TServerGrab::~TServerGrab() {
  xcb_ungrab_pointer(FConnection, XCB_CURRENT_TIME);
  xcb_destroy_window(FConnection, FConfineTo);
  xcb_flush(FConnection);
}

TPointerConfinement::TPointerConfinement() = default;

TPointerConfinement::~TPointerConfinement() { Release(); }

void TPointerConfinement::Confine(const QWidget& control) {
  if (FActive) return;
  FActive = true;
  FServerGrab = TServerGrab::Start(control);
}

void TPointerConfinement::Release() {
  FActive = false;
  FServerGrab.reset();
}

QPoint TPointerConfinement::Keep(const QWidget& control, QPoint point) const {
  if (!FActive || control.rect().isEmpty() || control.rect().contains(point)) return point;
  const QPoint kept(std::clamp(point.x(), 0, control.width() - 1), std::clamp(point.y(), 0, control.height() - 1));
  if (!FServerGrab) QCursor::setPos(control.mapToGlobal(kept));
  return kept;
}

}  // namespace veltrum::toolkit
