// TVlForm over QWidget: placement through normalGeometry/windowState, monitors through
// QGuiApplication's screens, and the ordered form events.
#include "platform/toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace veltrum::toolkit {
namespace {

QPointer<TVlForm>& MainForm() {
  static QPointer<TVlForm> form;
  return form;
}

constexpr int kMaxWidgetSize = QWIDGETSIZE_MAX;

}  // namespace

TVlForm::TVlForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TVlForm::~TVlForm() { DestroyForm(); }

void TVlForm::SetMainForm(TVlForm* form) { MainForm() = form; }

void TVlForm::DestroyForm() {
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

void TVlForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || FShown) return;
  FShown = true;
  const std::vector<IVlFormEvents*> events = FEvents;
  for (IVlFormEvents* handler : events) {
    if (std::find(FEvents.begin(), FEvents.end(), handler) != FEvents.end()) handler->FormShowing();
  }
  FormShow();
}

void TVlForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  const std::vector<IVlFormEvents*> events = FEvents;
  for (IVlFormEvents* handler : events) {
    if (std::find(FEvents.begin(), FEvents.end(), handler) != FEvents.end()) {
      handler->FormCloseQueried(canClose);
    }
  }
  event->setAccepted(canClose);
}

TWindowPlacement TVlForm::GetWindowPlacement() const {
  TWindowPlacement placement;
  switch (WindowState()) {
    case TWindowState::wsMinimized: placement.showCmd = SW_SHOWMINIMIZED; break;
    case TWindowState::wsMaximized: placement.showCmd = SW_SHOWMAXIMIZED; break;
    case TWindowState::wsNormal: placement.showCmd = SW_SHOWNORMAL; break;
  }
  const QRect normal = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized |
                                         Qt::WindowFullScreen))
                           ? normalGeometry()
                           : geometry();
  placement.left = normal.left();
  placement.top = normal.top();
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  return placement;
}

void TVlForm::SetWindowPlacement(const TWindowPlacement& placement) {
  const QRect normal(placement.left, placement.top, placement.right - placement.left,
                     placement.bottom - placement.top);
  const Qt::WindowStates state = windowState();
  if (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
    // The rectangle belongs to the restored window: apply it there, then go back.
    setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    setGeometry(normal);
    setWindowState(state);
  } else {
    setGeometry(normal);
  }
  if (!isVisible()) return;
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

TWindowState TVlForm::WindowState() const {
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TVlForm::SetWindowState(TWindowState state) {
  if (state == WindowState()) return;
  Qt::WindowStates flags = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == TWindowState::wsMinimized) flags |= Qt::WindowMinimized;
  if (state == TWindowState::wsMaximized) flags |= Qt::WindowMaximized;
  setWindowState(flags);
}

bool TVlForm::IsMainForm() const { return MainForm().isNull() || MainForm() == this; }

int TVlForm::PixelsPerInch() const {
  const QScreen* current = screen() ? screen() : QGuiApplication::primaryScreen();
  return current ? int(std::lround(current->logicalDotsPerInch())) : 96;
}

QSize TVlForm::DesktopSize() const {
  QRect desktop;
  for (const QScreen* each : QGuiApplication::screens()) desktop |= each->geometry();
  return desktop.size();
}

bool TVlForm::IsPointOnMonitor(QPoint point) const {
  return QGuiApplication::screenAt(point) != nullptr;
}

void TVlForm::SetSizeLimits(QSize minimum, QSize maximum) {
  setMinimumSize(minimum);
  setMaximumSize(maximum.width() > 0 ? maximum.width() : kMaxWidgetSize,
                 maximum.height() > 0 ? maximum.height() : kMaxWidgetSize);
}

void TVlForm::SetFixedToCurrentSize(bool fixed) {
  if (fixed) {
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(kMaxWidgetSize, kMaxWidgetSize);
  }
}

bool TVlForm::HasMaximizeButton() const {
  const Qt::WindowFlags flags = windowFlags();
  // A window without customised hints shows the platform's full set of buttons.
  return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMaximizeButtonHint);
}

void TVlForm::SetMaximizeButton(bool present) {
  if (present == HasMaximizeButton()) return;
  Qt::WindowFlags flags = windowFlags();
  if (!(flags & Qt::CustomizeWindowHint)) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  }
  flags.setFlag(Qt::WindowMaximizeButtonHint, present);
  const bool visible = isVisible();
  setWindowFlags(flags);
  if (visible) show();  // changing the flags hides a window
}

QObject* TVlForm::ActiveControl() const {
  QWidget* focused = focusWidget();
  return focused && isAncestorOf(focused) ? focused : nullptr;
}

bool TVlForm::SetActiveControl(QObject* control) {
  auto* widget = qobject_cast<QWidget*>(control);
  if (!widget || !isAncestorOf(widget) || widget->focusPolicy() == Qt::NoFocus ||
      !widget->isEnabled()) {
    return false;
  }
  widget->setFocus(Qt::OtherFocusReason);
  return true;
}

void TVlForm::AddFormEvents(IVlFormEvents* events) {
  if (events && !FDestroyed && std::find(FEvents.begin(), FEvents.end(), events) == FEvents.end()) {
    FEvents.push_back(events);
  }
}

void TVlForm::RemoveFormEvents(IVlFormEvents* events) {
  FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), events), FEvents.end());
}

}  // namespace veltrum::toolkit
