// TVlForm over QWidget and TVlDialog over QDialog: placement through normalGeometry/windowState, monitors through
// QGuiApplication's screens, and the ordered form events.
#include "platform/toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "platform/toolkit/FormWindow.h"

namespace veltrum::toolkit {
namespace {

QPointer<QWidget>& MainForm() {
  static QPointer<QWidget> form;
  return form;
}

constexpr int kMaxWidgetSize = QWIDGETSIZE_MAX;
constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

Qt::WindowStates StateFlags(Qt::WindowStates current, TWindowState state) {
  Qt::WindowStates flags = current & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == TWindowState::wsMinimized) flags |= Qt::WindowMinimized;
  if (state == TWindowState::wsMaximized) flags |= Qt::WindowMaximized;
  return flags;
}

}  // namespace

template <class Widget>
TVlFormOf<Widget>::~TVlFormOf() {
  DestroyForm();
}

void TVlForm::SetMainForm(TVlForm* form) { MainForm() = form; }

QWidget* ApplicationWindowHandle() { return MainForm(); }

bool IsApplicationIconic() {
  const QWidget* window = ApplicationWindowHandle();
  return window && window->isMinimized();
}

template <class Widget>
void TVlFormOf<Widget>::DestroyForm() {
  if (FDestroyed) return;
  FDestroyed = true;
  // A handler may remove itself or another one while it runs.
  const std::vector<IVlFormEvents*> events = FEvents;
  for (IVlFormEvents* handler : events) {
    if (std::find(FEvents.begin(), FEvents.end(), handler) != FEvents.end()) handler->FormDestroying();
  }
  FEvents.clear();
  FormDestroy();
}

template <class Widget>
void TVlFormOf<Widget>::showEvent(QShowEvent* event) {
  Widget::showEvent(event);
  if (event->spontaneous() || FShown) return;
  FShown = true;
  const std::vector<IVlFormEvents*> events = FEvents;
  for (IVlFormEvents* handler : events) {
    if (std::find(FEvents.begin(), FEvents.end(), handler) != FEvents.end()) handler->FormShowing();
  }
  FormShow();
}

template <class Widget>
bool TVlFormOf<Widget>::RunCloseQuery() {
  bool canClose = true;
  FormCloseQuery(canClose);
  const std::vector<IVlFormEvents*> events = FEvents;
  for (IVlFormEvents* handler : events) {
    if (std::find(FEvents.begin(), FEvents.end(), handler) != FEvents.end()) {
      handler->FormCloseQueried(canClose);
    }
  }
  return canClose;
}

template <class Widget>
void TVlFormOf<Widget>::closeEvent(QCloseEvent* event) {
  event->setAccepted(RunCloseQuery());
}

template <class Widget>
void TVlFormOf<Widget>::changeEvent(QEvent* event) {
  Widget::changeEvent(event);
  if (event->type() != QEvent::ParentChange) return;
  // Put in the sub-window before the sub-window takes it as its widget.
  if (auto* window = qobject_cast<QMdiSubWindow*>(this->parentWidget())) WatchMdiNormalGeometry(*window);
}

template <class Widget>
QWidget& TVlFormOf<Widget>::Carrier() const {
  if (QMdiSubWindow* window = MdiSubWindowOf(*this)) return *window;
  return const_cast<TVlFormOf&>(*this);
}

template <class Widget>
TFormStyle TVlFormOf<Widget>::FormStyle() const {
  if (MdiSubWindowOf(*this)) return TFormStyle::fsMDIChild;
  return HoldsMdiArea(*this) ? TFormStyle::fsMDIForm : TFormStyle::fsNormal;
}

template <class Widget>
TWindowPlacement TVlFormOf<Widget>::GetWindowPlacement() const {
  TWindowPlacement placement;
  switch (WindowState()) {
    case TWindowState::wsMinimized: placement.showCmd = SW_SHOWMINIMIZED; break;
    case TWindowState::wsMaximized: placement.showCmd = SW_SHOWMAXIMIZED; break;
    case TWindowState::wsNormal: placement.showCmd = SW_SHOWNORMAL; break;
  }
  const QWidget& window = Carrier();
  QRect normal = window.geometry();
  if (const QMdiSubWindow* child = MdiSubWindowOf(*this)) {
    normal = MdiNormalGeometry(*child);
  } else if (window.windowState() & kNotNormal) {
    normal = window.normalGeometry();
  }
  placement.left = normal.left();
  placement.top = normal.top();
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  return placement;
}

template <class Widget>
void TVlFormOf<Widget>::SetWindowPlacement(const TWindowPlacement& placement) {
  const QRect normal(placement.left, placement.top, placement.right - placement.left,
                     placement.bottom - placement.top);
  QWidget& window = Carrier();
  const TPosition mode = Position();
  const Qt::WindowStates state = window.windowState();
  if (state & kNotNormal) {
    // The rectangle belongs to the restored window: apply it there, then go back.
    window.setWindowState(state & ~kNotNormal);
    window.setGeometry(normal);
    window.setWindowState(state);
  } else {
    window.setGeometry(normal);
  }
  SetPosition(mode);  // what the window system may still choose stays its own
  if (!window.isVisible()) return;
  switch (placement.showCmd) {
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case SW_SHOWMAXIMIZED: SetWindowState(TWindowState::wsMaximized); break;
    case SW_SHOWNORMAL: case SW_SHOW: case SW_RESTORE:
      SetWindowState(TWindowState::wsNormal);
      break;
    default: break;
  }
}

template <class Widget>
TWindowState TVlFormOf<Widget>::WindowState() const {
  const Qt::WindowStates state = Carrier().windowState();
  if (state & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

template <class Widget>
void TVlFormOf<Widget>::SetWindowState(TWindowState state) {
  if (state == WindowState()) return;
  SetWindowStateField(state);
}

template <class Widget>
void TVlFormOf<Widget>::SetWindowStateField(TWindowState state) {
  // A sub-window takes the state in its area; a window not yet shown shows in it.
  QWidget& window = Carrier();
  window.setWindowState(StateFlags(window.windowState(), state));
}

template <class Widget>
TPosition TVlFormOf<Widget>::Position() const {
  // Qt hands the window system the place and the size a program set (a widget marks
  // them moved and resized) and lets it choose the others.
  const QWidget& window = Carrier();
  const bool place = window.testAttribute(Qt::WA_Moved);
  const bool size = window.testAttribute(Qt::WA_Resized);
  if (place && size) return TPosition::poDesigned;
  if (place) return TPosition::poDefaultSizeOnly;
  return size ? TPosition::poDefaultPosOnly : TPosition::poDefault;
}

template <class Widget>
void TVlFormOf<Widget>::SetPosition(TPosition position) {
  QWidget& window = Carrier();
  window.setAttribute(Qt::WA_Moved, position == TPosition::poDesigned || position == TPosition::poDefaultSizeOnly);
  window.setAttribute(Qt::WA_Resized, position == TPosition::poDesigned || position == TPosition::poDefaultPosOnly);
}

template <class Widget>
void TVlFormOf<Widget>::PostMinimize() {
  QMetaObject::invokeMethod(
      this, [this] { SetWindowState(TWindowState::wsMinimized); }, Qt::QueuedConnection);
}

template <class Widget>
bool TVlFormOf<Widget>::IsMainForm() const {
  return MainForm().isNull() || MainForm() == static_cast<const QWidget*>(this);
}

template <class Widget>
int TVlFormOf<Widget>::PixelsPerInch() const {
  const QScreen* current = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return current ? int(std::lround(current->logicalDotsPerInch())) : 96;
}

template <class Widget>
QSize TVlFormOf<Widget>::DesktopSize() const {
  QRect desktop;
  for (const QScreen* each : QGuiApplication::screens()) desktop |= each->geometry();
  return desktop.size();
}

template <class Widget>
bool TVlFormOf<Widget>::IsPointOnMonitor(QPoint point) const {
  return QGuiApplication::screenAt(point) != nullptr;
}

template <class Widget>
void TVlFormOf<Widget>::SetSizeLimits(QSize minimum, QSize maximum) {
  this->setMinimumSize(minimum);
  this->setMaximumSize(maximum.width() > 0 ? maximum.width() : kMaxWidgetSize,
                       maximum.height() > 0 ? maximum.height() : kMaxWidgetSize);
}

template <class Widget>
void TVlFormOf<Widget>::SetFixedToCurrentSize(bool fixed) {
  if (fixed) {
    this->setFixedSize(this->size());
  } else {
    this->setMinimumSize(0, 0);
    this->setMaximumSize(kMaxWidgetSize, kMaxWidgetSize);
  }
}

template <class Widget>
bool TVlFormOf<Widget>::HasMaximizeButton() const {
  const Qt::WindowFlags flags = this->windowFlags();
  // A window without customised hints shows the platform's full set of buttons.
  return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMaximizeButtonHint);
}

template <class Widget>
void TVlFormOf<Widget>::SetMaximizeButton(bool present) {
  if (present == HasMaximizeButton()) return;
  Qt::WindowFlags flags = this->windowFlags();
  if (!(flags & Qt::CustomizeWindowHint)) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  }
  flags.setFlag(Qt::WindowMaximizeButtonHint, present);
  const bool visible = this->isVisible();
  this->setWindowFlags(flags);
  if (visible) this->show();  // changing the flags hides a window
}

template <class Widget>
QObject* TVlFormOf<Widget>::ActiveControl() const {
  QWidget* focused = this->focusWidget();
  return focused && this->isAncestorOf(focused) ? focused : nullptr;
}

template <class Widget>
bool TVlFormOf<Widget>::SetActiveControl(QObject* control) {
  auto* widget = qobject_cast<QWidget*>(control);
  if (!widget || !this->isAncestorOf(widget) || widget->focusPolicy() == Qt::NoFocus ||
      !widget->isEnabled()) {
    return false;
  }
  widget->setFocus(Qt::OtherFocusReason);
  return true;
}

template <class Widget>
void TVlFormOf<Widget>::AddFormEvents(IVlFormEvents* events) {
  if (events && !FDestroyed && std::find(FEvents.begin(), FEvents.end(), events) == FEvents.end()) {
    FEvents.push_back(events);
  }
}

template <class Widget>
void TVlFormOf<Widget>::RemoveFormEvents(IVlFormEvents* events) {
  FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), events), FEvents.end());
}

void TVlDialog::done(int result) {
  if (RunCloseQuery()) QDialog::done(result);
}

template class TVlFormOf<QWidget>;
template class TVlFormOf<QDialog>;

}  // namespace veltrum::toolkit
