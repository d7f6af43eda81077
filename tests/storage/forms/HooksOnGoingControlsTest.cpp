// Hooks asked for on a control that is being destroyed: the manager refuses them and a
// window hook is left without a control and inactive, so no bookkeeping outlives the
// control it was kept for.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "FormFixture.h"
#include "storage/VlWndProcHook.h"

namespace veltrum::storage::testing {
namespace {

// Runs `gone` from its destructor: a child sees its parent deleting its children.
class Witness : public QObject {
 public:
  Witness(QObject* parent, std::function<void()> gone) : QObject(parent), FGone(std::move(gone)) {}
  ~Witness() override { FGone(); }

 private:
  std::function<void()> FGone;
};

// Who watched the control's destruction before the attempt.
enum class Watcher { None, Hook, WindowHook };
// When the attempt is made: in the control's destroyed signal, or while it deletes its
// children.
enum class Moment { Destroyed, ChildrenGoing };

TEST(HooksOnGoingControls, AreRefusedAndLeaveNothingBehind) {
  Application(false);
  const struct {
    const char* what;
    std::function<QObject*()> make;
    Watcher watcher;
    Moment moment;
  } cases[] = {
      {"an object in its destroyed signal", [] { return new QObject; }, Watcher::None, Moment::Destroyed},
      {"a window in its destroyed signal", [] { return new QWindow; }, Watcher::None, Moment::Destroyed},
      {"an object while its children go", [] { return new QObject; }, Watcher::None, Moment::ChildrenGoing},
      {"a widget while its children go", [] { return new QWidget; }, Watcher::None, Moment::ChildrenGoing},
      {"a hooked widget in its destroyed signal", [] { return new QWidget; }, Watcher::Hook, Moment::Destroyed},
      {"a watched widget in its destroyed signal", [] { return new QWidget; }, Watcher::WindowHook, Moment::Destroyed},
      // A widget tells of its destruction before QtCore marks the object: only the
      // widget's own mark says it is going.
      {"an unwatched widget in its destroyed signal", [] { return new QWidget; }, Watcher::None, Moment::Destroyed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TVlWndProcHook manager;
    TVlWindowHook windowHook;
    int messages = 0;
    windowHook.SetAfterMessage([&](QObject*, TMessage&, bool&) { ++messages; });
    const TVlControlHook hook{&manager, 1, [](TMessage&) { return false; }};
    QObject* control = c.make();
    if (c.watcher == Watcher::Hook) {
      ASSERT_TRUE(manager.RegisterWndProc(control, hook, hoAfterMsg));
    }
    if (c.watcher == Watcher::WindowHook) windowHook.SetControl(control);
    struct {
      bool registered = false, windowRegistered = false, hookHasControl = false, hookActive = false, tried = false;
    } attempt;
    const auto tryNow = [&] {
      attempt.tried = true;
      attempt.registered = manager.RegisterWndProc(control, hook, hoBeforeMsg);
      if (auto* window = qobject_cast<QWindow*>(control)) {
        attempt.windowRegistered = manager.RegisterWndProc(window, hook, hoBeforeMsg);
      }
      windowHook.SetControl(control);
      attempt.hookHasControl = windowHook.Control() != nullptr;
      attempt.hookActive = windowHook.Active();
    };
    if (c.moment == Moment::Destroyed) {
      QObject::connect(control, &QObject::destroyed, tryNow);
    } else {
      new Witness(control, tryNow);  // owned by the control
    }
    delete control;
    ASSERT_TRUE(attempt.tried);
    EXPECT_FALSE(attempt.registered);
    EXPECT_FALSE(attempt.windowRegistered);
    EXPECT_FALSE(attempt.hookHasControl);
    EXPECT_FALSE(attempt.hookActive);
    // Nothing is kept for the freed control, whatever comes to live at its address.
    EXPECT_EQ(manager.Find(control), nullptr);
    EXPECT_EQ(windowHook.Control(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new control is hooked as ever.
    QObject next;
    windowHook.SetActive(true);
    windowHook.SetControl(&next);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&next, &event);
    EXPECT_EQ(messages, 1);
  }
}

}  // namespace
}  // namespace veltrum::storage::testing
