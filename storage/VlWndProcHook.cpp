// The hook chains, the manager and the window-hook component.
#include "storage/VlWndProcHook.h"

#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <algorithm>

namespace veltrum::storage {

namespace {

TVlWndProcHook::TWidgetDestructionTest& WidgetDestructionTest() {
  static TVlWndProcHook::TWidgetDestructionTest test = nullptr;
  return test;
}

// Qt's own marks: set as an object enters QObject's destructor, and while an object (a
// widget in its own destructor among them) deletes its children.
bool MarkedAsGoing(QObject& object) {
  struct Data : QObject {
    static const QObjectData& Of(const QObject& of) {
      const auto member = &Data::d_ptr;
      return *(of.*member);
    }
  };
  const QObjectData& data = Data::Of(object);
  return data.wasDeleted || data.isDeletingChildren;
}

// A bare window's native window is about to go: the last event its hooks see.
bool IsNativeWindowGoing(const QEvent& event) {
  return event.type() == QEvent::PlatformSurface &&
         static_cast<const QPlatformSurfaceEvent&>(event).surfaceEventType() ==
             QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed;
}

}  // namespace

TVlHookInfos::TVlHookInfos(QObject* control, bool bareWindow, TVlWndProcHook& controller)
    : FControl(control), FControlAlive(control), FBareWindow(bareWindow), FController(&controller) {
  controller.FHookInfos.push_back(this);
  // A bare window that never had a native window is freed without a last event.
  connect(control, &QObject::destroyed, this, [this] { ControlDestroyed(); });
}

TVlHookInfos::~TVlHookInfos() {
  UnhookWindow();
  if (FController) {
    auto& list = FController->FHookInfos;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TVlHookInfos::Add(TVlHookOrder order, TVlControlHook hook) {
  Chain& chain = FChains[order];
  const auto added = chain.insert(chain.end(), std::move(hook));
  // A walk that reached the end still visits the new entry.
  for (auto& level : FStack) {
    if (level[order] == chain.end()) level[order] = added;
  }
  HookWindow();
}

void TVlHookInfos::Delete(TVlHookOrder order, const TVlControlHook& hook) {
  Chain& chain = FChains[order];
  const auto found = std::find_if(chain.begin(), chain.end(),
                                  [&](const TVlControlHook& each) { return each.SameMethod(hook); });
  if (found == chain.end()) return;
  for (auto& level : FStack) {
    if (level[order] == found) level[order] = std::next(found);
  }
  chain.erase(found);
  if (FChains[hoBeforeMsg].empty() && FChains[hoAfterMsg].empty()) UnhookWindow();
}

void TVlHookInfos::HookWindow() {
  if (FHooked || FControlDestroyed || FControlAlive.isNull()) return;
  FControl->installEventFilter(this);
  FHooked = true;
}

void TVlHookInfos::UnhookWindow() {
  if (!FHooked || FControlDestroyed || FControlAlive.isNull()) return;
  FControl->removeEventFilter(this);
  FHooked = false;
}

bool TVlHookInfos::RunChain(TVlHookOrder order, size_t level, TMessage& message) {
  Chain& chain = FChains[order];
  FStack[level][order] = chain.begin();
  while (FStack[level][order] != chain.end()) {
    // Advance first: the hook may remove its own entry.
    const std::function<bool(TMessage&)> code = FStack[level][order]->code;
    ++FStack[level][order];
    if (code(message) || FControlDestroyed) return true;
  }
  return false;
}

bool TVlHookInfos::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FControl || FControlDestroyed) return false;
  const bool lastEvent = FBareWindow && IsNativeWindowGoing(*event);
  const bool stopped = RunChains(event);
  if (lastEvent) ControlDestroyed();
  return stopped;
}

bool TVlHookInfos::RunChains(QEvent* event) {
  TMessage message{uint32_t(event->type()), 0, 0, 0, event};
  // Each nesting level (an event sent from within a hook) walks with its own cursors.
  FStack.push_back({FChains[0].end(), FChains[1].end()});
  const size_t level = FStack.size() - 1;
  struct Leave {
    std::vector<std::array<Chain::iterator, 2>>& stack;
    ~Leave() {
      if (!stack.empty()) stack.pop_back();
    }
  } leave{FStack};
  if (RunChain(hoBeforeMsg, level, message)) return true;  // the control never sees it
  if (FChains[hoAfterMsg].empty()) return false;            // on its usual way
  message.Result = FControl->event(event) ? 1 : 0;
  if (FControlDestroyed) return true;
  RunChain(hoAfterMsg, level, message);
  return true;
}

void TVlHookInfos::ControlDestroyed() {
  if (FControlDestroyed) return;
  // The control is gone or going: its filter list is not touched any more.
  FControlDestroyed = true;
  FHooked = false;
  FControl = nullptr;
  if (FController) {
    auto& list = FController->FHookInfos;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FController = nullptr;
  }
  deleteLater();  // may run inside this object's own dispatch
}

TVlWndProcHook::~TVlWndProcHook() {
  while (!FHookInfos.empty()) delete FHookInfos.back();  // each leaves the list
}

TVlWndProcHook& TVlWndProcHook::Instance() {
  static TVlWndProcHook instance;
  return instance;
}

bool TVlWndProcHook::IsBeingDestroyed(QObject* object) {
  if (MarkedAsGoing(*object)) return true;
  const TWidgetDestructionTest widgetGoing = WidgetDestructionTest();
  return widgetGoing != nullptr && widgetGoing(*object);
}

void TVlWndProcHook::SetWidgetDestructionTest(TWidgetDestructionTest test) { WidgetDestructionTest() = test; }

TVlHookInfos* TVlWndProcHook::Find(const QObject* object, bool bareWindow) const {
  // Bookkeeping of a control that went unseen is no one's: another object may live at
  // its address now.
  const auto found = std::find_if(FHookInfos.begin(), FHookInfos.end(), [=](const TVlHookInfos* infos) {
    return infos->Control() == object && infos->IsBareWindow() == bareWindow && !infos->ControlGoneUnseen();
  });
  return found == FHookInfos.end() ? nullptr : *found;
}

void TVlWndProcHook::ReleaseGoneUnseen() {
  std::vector<TVlHookInfos*> gone;
  for (TVlHookInfos* infos : FHookInfos)
    if (infos->ControlGoneUnseen()) gone.push_back(infos);
  for (TVlHookInfos* infos : gone) infos->ControlDestroyed();  // each leaves the list
}

bool TVlWndProcHook::Register(QObject* object, bool bareWindow, TVlControlHook hook, TVlHookOrder order) {
  if (!object || !hook.code || IsBeingDestroyed(object)) return false;
  ReleaseGoneUnseen();
  TVlHookInfos* infos = Find(object, bareWindow);
  if (!infos) infos = new TVlHookInfos(object, bareWindow, *this);  // owned by the manager's list
  infos->Add(order, std::move(hook));
  return true;
}

bool TVlWndProcHook::UnRegister(QObject* object, bool bareWindow, const TVlControlHook& hook, TVlHookOrder order) {
  if (!object || !hook.code) return false;
  TVlHookInfos* infos = Find(object, bareWindow);
  if (infos) infos->Delete(order, hook);
  return infos != nullptr;
}

TVlHookInfos* TVlWndProcHook::Find(const QObject* control) const { return Find(control, false); }

bool TVlWndProcHook::RegisterWndProc(QObject* control, TVlControlHook hook, TVlHookOrder order) {
  return Register(control, false, std::move(hook), order);
}

bool TVlWndProcHook::UnRegisterWndProc(QObject* control, const TVlControlHook& hook, TVlHookOrder order) {
  return UnRegister(control, false, hook, order);
}

TVlHookInfos* TVlWndProcHook::Find(const QWindow* window) const { return Find(window, true); }

bool TVlWndProcHook::RegisterWndProc(QWindow* window, TVlControlHook hook, TVlHookOrder order) {
  return Register(window, true, std::move(hook), order);
}

bool TVlWndProcHook::UnRegisterWndProc(QWindow* window, const TVlControlHook& hook, TVlHookOrder order) {
  return UnRegister(window, true, hook, order);
}

TVlWindowHook::~TVlWindowHook() {
  SetActive(false);
  SetControl(nullptr);
}

TVlControlHook TVlWindowHook::Hook(TVlHookOrder order) {
  TVlHookMessageEvent& event = order == hoBeforeMsg ? FBeforeMessage : FAfterMessage;
  return {this, int(order), [this, &event](TMessage& message) {
            bool handled = false;
            if (event) event(this, message, handled);
            return handled;
          }};
}

void TVlWindowHook::Register(TVlHookOrder order, bool on) {
  if (!FControl) return;
  const TVlHookMessageEvent& event = order == hoBeforeMsg ? FBeforeMessage : FAfterMessage;
  if (on && event) {
    TVlWndProcHook::Instance().RegisterWndProc(FControl, Hook(order), order);
  } else if (!on) {
    TVlWndProcHook::Instance().UnRegisterWndProc(FControl, Hook(order), order);
  }
}

void TVlWindowHook::SetActive(bool value) {
  if (value == FActive) return;
  if (value) {
    FActive = true;
    Register(hoAfterMsg, true);
    Register(hoBeforeMsg, true);
  } else {
    Register(hoAfterMsg, false);
    Register(hoBeforeMsg, false);
    FActive = false;
  }
}

void TVlWindowHook::SetControl(QObject* value) {
  if (value == FControl.data()) return;
  const bool wasActive = FActive;
  SetActive(false);
  disconnect(FControlGone);
  if (value && TVlWndProcHook::IsBeingDestroyed(value)) {
    FControl = nullptr;  // and the hook stays inactive
    return;
  }
  FControl = value;
  if (value) {
    FControlGone = connect(value, &QObject::destroyed, this, [this] { FControl = nullptr; });
  }
  // Also without a control: the hook stays as active as it was for the next one.
  SetActive(wasActive);
}

void TVlWindowHook::SetBeforeMessage(TVlHookMessageEvent value) {
  const bool had = bool(FBeforeMessage);
  if (FActive && had && !value) Register(hoBeforeMsg, false);
  FBeforeMessage = std::move(value);
  if (FActive && !had && FBeforeMessage) Register(hoBeforeMsg, true);
}

void TVlWindowHook::SetAfterMessage(TVlHookMessageEvent value) {
  const bool had = bool(FAfterMessage);
  if (FActive && had && !value) Register(hoAfterMsg, false);
  FAfterMessage = std::move(value);
  if (FActive && !had && FAfterMessage) Register(hoAfterMsg, true);
}

}  // namespace veltrum::storage
