#include "platform/toolkit/FormWindow.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace veltrum::toolkit {
namespace {

constexpr Qt::WindowStates kOutOfNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Keeps a sub-window's geometry while it is in the normal state. A sub-window takes its
// minimised or maximised state before its new geometry, and its normal state before it
// gets its old geometry back, so each move and resize in the normal state is one.
class TNormalGeometryWatch : public QObject {
 public:
  explicit TNormalGeometryWatch(QMdiSubWindow& window) : QObject(&window), FGeometry(window.geometry()) {
    window.installEventFilter(this);
  }
  QRect Geometry() const { return FGeometry; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* window = static_cast<QMdiSubWindow*>(watched);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !(window->windowState() & kOutOfNormal))
      FGeometry = window->geometry();
    return false;
  }

 private:
  QRect FGeometry;
};

TNormalGeometryWatch* WatchOf(const QMdiSubWindow& window) {
  for (QObject* child : window.children())
    if (auto* watch = dynamic_cast<TNormalGeometryWatch*>(child)) return watch;
  return nullptr;
}

}  // namespace

QMdiSubWindow* MdiSubWindowOf(const QWidget& form) {
  auto* window = qobject_cast<QMdiSubWindow*>(form.parentWidget());
  return window && window->widget() == &form ? window : nullptr;
}

bool HoldsMdiArea(const QWidget& form) {
  if (MdiSubWindowOf(form)) return false;
  for (const QMdiArea* area : form.findChildren<QMdiArea*>()) {
    // An area inside a child form of the form's own area belongs to that child.
    const QWidget* holder = area->parentWidget();
    while (holder && holder != &form && !qobject_cast<const QMdiSubWindow*>(holder)) holder = holder->parentWidget();
    if (holder == &form) return true;
  }
  return false;
}

void WatchMdiNormalGeometry(QMdiSubWindow& window) {
  if (!WatchOf(window)) new TNormalGeometryWatch(window);  // owned by the sub-window
}

QRect MdiNormalGeometry(const QMdiSubWindow& window) {
  if (!(window.windowState() & kOutOfNormal)) return window.geometry();
  const TNormalGeometryWatch* watch = WatchOf(window);
  return watch ? watch->Geometry() : window.geometry();
}

}  // namespace veltrum::toolkit
