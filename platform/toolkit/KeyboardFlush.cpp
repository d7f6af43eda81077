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
      case QEvent::Shortcut:
        return ForTheWindow(receiver);
      default:
        return false;
    }
  }

 private:
  // A key goes to a widget or the native window; a shortcut to the action or shortcut
  // object, which belongs to the widget it is made on (a dialog that opened meanwhile
  // keeps its keys).
  bool ForTheWindow(QObject* receiver) const {
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window == window_.windowHandle();
    for (QObject* owner = receiver; owner != nullptr; owner = owner->parent()) {
      if (auto* widget = qobject_cast<QWidget*>(owner)) return widget->window() == &window_;
    }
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
