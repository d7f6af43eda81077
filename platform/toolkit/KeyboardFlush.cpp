#include "platform/toolkit/KeyboardFlush.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace veltrum::toolkit {
namespace {

// Drops what a key delivers to the window: the press and release, and what the
// shortcut map makes of a press (its override question and the shortcut itself, which
// goes to an action of the window).
class TKeyDropper final : public QObject {
 public:
  explicit TKeyDropper(QWidget& window) : window_(window) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return ForTheWindow(receiver);
      case QEvent::Shortcut:
        // An action's shortcut is sent to the action, which belongs to no window:
        // only a key of this window can have made it while the queue is flushed.
        return true;
      default:
        return false;
    }
  }

 private:
  bool ForTheWindow(QObject* receiver) const {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == &window_;
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window == window_.windowHandle();
    return false;
  }

  QWidget& window_;
};

}  // namespace

void FlushKeyboardMessages(QWidget& window) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  TKeyDropper dropper(window);
  application->installEventFilter(&dropper);
  // One pass takes what the window system queued while the thread was busy.
  QCoreApplication::processEvents();
  application->removeEventFilter(&dropper);
}

}  // namespace veltrum::toolkit
