// The hook chains on a control's real events: stopping, unregistering and registering
// during a call, nesting and the release of a freed control's bookkeeping.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <memory>
#include <string>

#include "storage/VlWndProcHook.h"

namespace veltrum::storage {
namespace {

// Hooks are told apart by owner and slot; the code of one to remove does not matter.
bool Nothing(TMessage&) { return false; }

// A control whose own handler leaves a mark.
class Control : public QObject {
 public:
  explicit Control(std::string& trace) : trace_(trace) {}
  bool event(QEvent* event) override {
    if (event->type() < QEvent::User) return QObject::event(event);
    trace_ += "own ";
    return true;
  }

 private:
  std::string& trace_;
};

class Hooks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "hooks";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  // Ended here, not in static destruction after Qt's own globals.
  static void TearDownTestSuite() { app_.reset(); }
  TVlControlHook Hook(int slot, std::function<bool(TMessage&)> code) { return {this, slot, std::move(code)}; }
  // Messages are user event types counted from 1.
  void Send(uint32_t msg = 1) {
    QEvent event(QEvent::Type(QEvent::User + int(msg)));
    QCoreApplication::sendEvent(&control_, &event);
  }
  static uint32_t Number(const TMessage& m) { return m.Msg - uint32_t(QEvent::User); }

  static inline std::unique_ptr<QCoreApplication> app_;
  TVlWndProcHook manager_;
  std::string trace_;
  Control control_{trace_};
};

TEST_F(Hooks, BeforeHookCanStopTheMessage) {
  manager_.RegisterWndProc(&control_, Hook(1, [this](TMessage&) { trace_ += "b1 "; return true; }), hoBeforeMsg);
  manager_.RegisterWndProc(&control_, Hook(2, [this](TMessage&) { trace_ += "a1 "; return false; }), hoAfterMsg);
  Send();
  EXPECT_EQ(trace_, "b1 ");
}

TEST_F(Hooks, AfterHooksRunOnceTheControlHandledTheMessage) {
  manager_.RegisterWndProc(&control_, Hook(1, [this](TMessage&) { trace_ += "b1 "; return false; }), hoBeforeMsg);
  manager_.RegisterWndProc(&control_, Hook(2, [this](TMessage& m) {
    trace_ += "a1(" + std::to_string(m.Result) + ") ";
    return false;
  }), hoAfterMsg);
  Send();
  EXPECT_EQ(trace_, "b1 own a1(1) ");
  // Unhooked, the control's events no longer pass the hooks.
  manager_.UnRegisterWndProc(&control_, Hook(1, Nothing), hoBeforeMsg);
  manager_.UnRegisterWndProc(&control_, Hook(2, Nothing), hoAfterMsg);
  trace_.clear();
  Send();
  EXPECT_EQ(trace_, "own ");
}

TEST_F(Hooks, ChainsSurviveChangesDuringTheWalk) {
  manager_.RegisterWndProc(&control_, Hook(1, [this](TMessage&) {
    trace_ += "h1 ";
    manager_.UnRegisterWndProc(&control_, Hook(1, Nothing), hoBeforeMsg);
    return false;
  }), hoBeforeMsg);
  manager_.RegisterWndProc(&control_, Hook(2, [this](TMessage&) {
    trace_ += "h2 ";
    static bool added = false;
    if (!added) {
      added = true;
      manager_.RegisterWndProc(&control_, Hook(3, [this](TMessage&) { trace_ += "h3 "; return false; }),
                               hoBeforeMsg);
    }
    return false;
  }), hoBeforeMsg);
  Send();
  EXPECT_EQ(trace_, "h1 h2 h3 own ");
  trace_.clear();
  Send();
  EXPECT_EQ(trace_, "h2 h3 own ");
}

TEST_F(Hooks, NestedMessagesWalkFromTheStart) {
  manager_.RegisterWndProc(&control_, Hook(1, [this](TMessage& m) {
    trace_ += "h1(" + std::to_string(Number(m)) + ") ";
    if (Number(m) == 1) Send(2);
    return false;
  }), hoBeforeMsg);
  manager_.RegisterWndProc(&control_, Hook(2, [this](TMessage& m) {
    trace_ += "h2(" + std::to_string(Number(m)) + ") ";
    return false;
  }), hoBeforeMsg);
  Send(1);
  EXPECT_EQ(trace_, "h1(1) h1(2) h2(2) own h2(1) own ");
}

TEST_F(Hooks, UnhookingAndFreedControls) {
  auto control = std::make_unique<QObject>();
  EXPECT_FALSE(manager_.RegisterWndProc(static_cast<QObject*>(nullptr), Hook(1, [](TMessage&) { return false; }), hoBeforeMsg));
  manager_.RegisterWndProc(control.get(), Hook(1, [](TMessage&) { return false; }), hoAfterMsg);
  TVlHookInfos* infos = manager_.Find(control.get());
  ASSERT_NE(infos, nullptr);
  EXPECT_TRUE(infos->Hooked());
  manager_.UnRegisterWndProc(control.get(), Hook(1, Nothing), hoAfterMsg);
  EXPECT_FALSE(infos->Hooked());
  manager_.RegisterWndProc(control.get(), Hook(1, [](TMessage&) { return false; }), hoAfterMsg);
  EXPECT_TRUE(infos->Hooked());
  QPointer<TVlHookInfos> guard(infos);
  control.reset();
  EXPECT_EQ(manager_.Find(static_cast<QObject*>(nullptr)), nullptr);
  ASSERT_FALSE(guard.isNull());  // released on the next dispatch of posted events
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

// A bare window (no widget) is hooked through its own events: the chains see them, and
// its bookkeeping goes when its native window goes (after the hooks saw that last
// event) or, never shown, when it is freed.
TEST(BareWindowHooks, ChainsSeeTheWindowsEventsUntilItsNativeWindowGoes) {
  static int argc = 1;
  static char name[] = "hooks";
  static char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  TVlWndProcHook manager;
  std::string trace;
  const auto hook = [&trace](int slot, const char* mark) {
    return TVlControlHook{&trace, slot, [&trace, mark](TMessage& m) {
                            if (m.Msg == QEvent::User || m.Msg == QEvent::PlatformSurface) trace += mark;
                            return false;
                          }};
  };
  EXPECT_FALSE(manager.RegisterWndProc(static_cast<QWindow*>(nullptr), hook(1, "b"), hoBeforeMsg));
  auto window = std::make_unique<QWindow>();
  window->create();
  EXPECT_TRUE(manager.RegisterWndProc(window.get(), hook(1, "b"), hoBeforeMsg));
  EXPECT_TRUE(manager.RegisterWndProc(window.get(), hook(2, "a"), hoAfterMsg));
  QEvent user(QEvent::User);
  QCoreApplication::sendEvent(window.get(), &user);
  EXPECT_EQ(trace, "ba");
  QPointer<TVlHookInfos> infos(manager.Find(window.get()));
  ASSERT_FALSE(infos.isNull());
  EXPECT_EQ(manager.Find(static_cast<QObject*>(window.get())), nullptr) << "a window's hooks are no control's";
  window->destroy();  // the native window goes; the object stays
  EXPECT_EQ(trace, "baba");
  EXPECT_EQ(manager.Find(window.get()), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(infos.isNull());
  trace.clear();
  QCoreApplication::sendEvent(window.get(), &user);
  EXPECT_EQ(trace, "") << "nothing is hooked any more";

  auto unshown = std::make_unique<QWindow>();
  manager.RegisterWndProc(unshown.get(), hook(1, "b"), hoBeforeMsg);
  infos = manager.Find(unshown.get());
  unshown.reset();
  EXPECT_EQ(manager.Find(static_cast<QWindow*>(nullptr)), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(infos.isNull());
}

// A window hook left without a control keeps its activity for the next control.
TEST_F(Hooks, WindowHookWatchesTheNextControlAfterNone) {
  TVlWindowHook hook;
  hook.SetAfterMessage([this](QObject*, TMessage&, bool&) { trace_ += "after "; });
  hook.SetControl(&control_);
  hook.SetControl(nullptr);
  EXPECT_TRUE(hook.Active());
  std::string otherTrace;
  Control other(otherTrace);
  hook.SetControl(&other);
  QEvent event(QEvent::Type(QEvent::User + 1));
  QCoreApplication::sendEvent(&other, &event);
  EXPECT_EQ(trace_, "after ");
  EXPECT_EQ(otherTrace, "own ");
}

}  // namespace
}  // namespace veltrum::storage
