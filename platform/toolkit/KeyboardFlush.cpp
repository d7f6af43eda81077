#include "platform/toolkit/KeyboardFlush.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>

#include <xcb/xcb.h>

namespace veltrum::toolkit {
namespace {

// The X server numbers every event it queues for the program with the last request of
// the program's it had read by then (libxcb widens the number to 32 bits). A request sent
// at the flush thus parts the keys typed before it from those typed after, in the queue
// itself, and nothing needs to be taken off the queue inside the call.
//
// One per window, a child of it, listening while some key queued before the last flush
// may still come: the key events of the window (and the widgets in it) numbered before
// that request are dropped as the event loop meets them, and the first event numbered
// after it, of any kind, ends the listening.
class TQueuedKeyDropper final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TQueuedKeyDropper(QWidget& window) : QObject(&window), window_(window) {}

  // Drops the window's keys the server queues before the request numbered `request`.
  void DropKeysBefore(std::uint32_t request) {
    firstAfter_ = request;
    if (!listening_) QCoreApplication::instance()->installNativeEventFilter(this);
    listening_ = true;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (!listening_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The difference as a signed number orders two sequence numbers across a wrap.
    if (static_cast<std::int32_t>(event->full_sequence - firstAfter_) >= 0) {
      listening_ = false;
      QCoreApplication::instance()->removeNativeEventFilter(this);
      return false;
    }
    const std::uint8_t kind = event->response_type & 0x7F;  // the high bit marks a sent event
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // A key goes to the window that has the focus: this window, or a dialog that opened
    // meanwhile, which keeps its keys.
    const QWidget* receiver = QWidget::find(reinterpret_cast<const xcb_key_press_event_t*>(event)->event);
    return receiver != nullptr && receiver->window() == &window_;
  }

 private:
  QWidget& window_;
  std::uint32_t firstAfter_ = 0;
  bool listening_ = false;
};

}  // namespace

void FlushKeyboardMessages(QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Qt answers for the X11 interface on other platforms too, with no connection.
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  TQueuedKeyDropper* dropper = nullptr;
  // By its type: the class has no meta-object of its own for Qt's casts to tell it apart.
  for (QObject* child : window.children())
    if (dropper == nullptr) dropper = dynamic_cast<TQueuedKeyDropper*>(child);
  if (dropper == nullptr) dropper = new TQueuedKeyDropper(window);  // the window owns it
  // A request that does nothing but take a number; sent now, so the keys typed from here
  // on are numbered after it.
  const xcb_void_cookie_t marker = xcb_no_operation(connection);
  xcb_flush(connection);
  dropper->DropKeysBefore(marker.sequence);
}

}  // namespace veltrum::toolkit
