// Message hooks on controls: any number of components watch and answer a control's
// messages without replacing its handler. Per hooked control the manager keeps two
// ordered chains, one run before the control's own handler and one after it; a hook
// that answers true stops the message.
//
// The chains survive hooks that register or unregister themselves or others, or destroy
// the control, while a message is processed, also when messages nest: each nesting
// level has its own cursors, a removed hook is never visited again and a hook appended
// to a chain whose walk has reached its end is still visited by that walk.
//
// The messages are the control's Qt events: while a control has hooks, its hook
// information is installed as an event filter on it. The before-hooks run in the
// filter; when after-hooks exist the filter itself calls the control's own handler
// (its event()) and then runs them, so they see what the handler did. Without
// after-hooks an event no before-hook stopped goes on its usual way, through any other
// filter of the control. A freed control's bookkeeping is released later
// (deleteLater), never touching the control again.
//
// A bare window (a QWindow of its own, with no widget) is hooked the same way through
// its events. Its bookkeeping is released when its native window goes (the hooks see
// that last event first), or when the object is freed without ever having had one.
//
// A control that is being destroyed takes no hook, and a window hook given one is left
// without a control: Qt marks an object as it enters its own destructor (and while it
// deletes its children), but a widget tells of its destruction before that, from its
// widget part's destructor, whose mark only Qt Widgets reads: the program hands the
// manager the toolkit's test of that mark at its start (SetWidgetDestructionTest).
// Bookkeeping for a control that went without its hooks being told goes once the
// control has gone, never touching it.
// UI thread only.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "storage/utils/VlVcUtils.h"

class QWindow;

namespace veltrum::storage {

// One message: the event's type, and the event itself while a control's event is
// being delivered. Result holds whether the control's own handler took the event.
struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
  QEvent* Event = nullptr;
};

enum TVlHookOrder : uint8_t { hoBeforeMsg, hoAfterMsg };

// A hook method: its owner and slot identify it; True means handled.
struct TVlControlHook {
  const void* object = nullptr;
  int slot = 0;
  std::function<bool(TMessage&)> code;
  bool SameMethod(const TVlControlHook& other) const {
    return object == other.object && slot == other.slot;
  }
};

class TVlWndProcHook;

// The hooks of one control, or of one bare window.
class TVlHookInfos : public QObject {
 public:
  TVlHookInfos(QObject* control, bool bareWindow, TVlWndProcHook& controller);
  ~TVlHookInfos() override;

  void Add(TVlHookOrder order, TVlControlHook hook);
  void Delete(TVlHookOrder order, const TVlControlHook& hook);
  void ControlDestroyed();
  bool Hooked() const { return FHooked; }
  bool IsControlDestroyed() const { return FControlDestroyed; }
  QObject* Control() const { return FControl; }
  bool IsBareWindow() const { return FBareWindow; }
  // The control went without this object being told (nobody watched its destruction).
  bool ControlGoneUnseen() const { return !FControlDestroyed && FControlAlive.isNull(); }

 private:
  using Chain = std::list<TVlControlHook>;
  // The control's events: the before chain, the control's own handler, the after chain.
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool RunChains(QEvent* event);
  bool RunChain(TVlHookOrder order, size_t level, TMessage& message);
  void HookWindow();
  void UnhookWindow();

  std::array<Chain, 2> FChains;
  std::vector<std::array<Chain::iterator, 2>> FStack;  // cursors per nesting level
  QObject* FControl;
  QPointer<QObject> FControlAlive;  // null once the control's destruction has begun
  bool FBareWindow;
  TVlWndProcHook* FController;
  bool FControlDestroyed = false;
  bool FHooked = false;
};

// The process-wide hook manager.
class TVlWndProcHook {
 public:
  ~TVlWndProcHook();
  // False for a missing control or a hook without code.
  bool RegisterWndProc(QObject* control, TVlControlHook hook, TVlHookOrder order);
  bool UnRegisterWndProc(QObject* control, const TVlControlHook& hook, TVlHookOrder order);
  TVlHookInfos* Find(const QObject* control) const;
  // The same for a bare window.
  bool RegisterWndProc(QWindow* window, TVlControlHook hook, TVlHookOrder order);
  bool UnRegisterWndProc(QWindow* window, const TVlControlHook& hook, TVlHookOrder order);
  TVlHookInfos* Find(const QWindow* window) const;

  static TVlWndProcHook& Instance();
  // Whether the object's destruction has begun: Qt's marks of a QObject, and for a
  // widget the widget test installed.
  static bool IsBeingDestroyed(QObject* object);
  // Whether a widget has entered its destructor (toolkit::IsWidgetInDestructor); the
  // same for every manager of the process. Without one a widget inside its destroyed
  // signal passes for a living one.
  using TWidgetDestructionTest = bool (*)(const QObject& object);
  static void SetWidgetDestructionTest(TWidgetDestructionTest test);

 private:
  friend class TVlHookInfos;
  TVlHookInfos* Find(const QObject* object, bool bareWindow) const;
  // Releases the bookkeeping of controls that went unseen.
  void ReleaseGoneUnseen();
  bool Register(QObject* object, bool bareWindow, TVlControlHook hook, TVlHookOrder order);
  bool UnRegister(QObject* object, bool bareWindow, const TVlControlHook& hook, TVlHookOrder order);

  std::vector<TVlHookInfos*> FHookInfos;  // owned; released through deleteLater
};

// A component that watches one control's messages through two events.
class TVlWindowHook : public TVlComponent {
 public:
  using TVlHookMessageEvent = std::function<void(QObject* sender, TMessage& message, bool& handled)>;

  explicit TVlWindowHook(QObject* owner = nullptr) : TVlComponent(owner) {}
  ~TVlWindowHook() override;

  bool Active() const { return FActive; }
  void SetActive(bool value);
  QObject* Control() const { return FControl.data(); }
  void SetControl(QObject* value);
  void SetBeforeMessage(TVlHookMessageEvent value);
  void SetAfterMessage(TVlHookMessageEvent value);
  void HookControl() { SetActive(true); }
  void UnHookControl() { SetActive(false); }

 private:
  TVlControlHook Hook(TVlHookOrder order);
  void Register(TVlHookOrder order, bool on);

  bool FActive = true;
  QPointer<QObject> FControl;
  QMetaObject::Connection FControlGone;
  TVlHookMessageEvent FBeforeMessage;
  TVlHookMessageEvent FAfterMessage;
};

}  // namespace veltrum::storage
