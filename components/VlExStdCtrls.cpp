#include "components/VlExStdCtrls.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>
#include <memory>
#include <utility>

#include "components/PaintEdit.h"
#include "components/VlFixedEditPopUp.h"

namespace veltrum::components {

TVlExCustomEdit::TVlExCustomEdit(QWidget* parent) : QLineEdit(parent), TControlChanges(static_cast<QWidget&>(*this)) {
  WatchFocus(*this);
  // Qt tells a text edited by the user (textEdited) before the change itself; only a
  // text set from code is a text change of the control.
  connect(this, &QLineEdit::textEdited, this, [this] { FUserEdit = true; });
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!std::exchange(FUserEdit, false)) TextChanged();
  });
}

TVlExCustomEdit::~TVlExCustomEdit() {
  // The children Qt destroys after this part of the edit is gone are not announced.
  for (const TChildControl& child : FControls) {
    disconnect(child.destroying);
    if (!child.leaving) child.control->removeEventFilter(this);
  }
}

void TVlExCustomEdit::SetFlatHighlighting(bool value) {
  FFlatHighlighting = value;
  update();
}

void TVlExCustomEdit::SetClipboardCommands(TVlClipboardCommands value) { FClipboardCommands = value; }

bool TVlExCustomEdit::ClipboardCommand(TVlClipboardCommand command) {
  if (!(FClipboardCommands & command)) return false;
  RunClipboardCommand(command);
  return true;
}

void TVlExCustomEdit::RunClipboardCommand(TVlClipboardCommand command) {
  switch (command) {
    case caCopy:
      copy();
      break;
    case caCut:
      cut();
      break;
    case caPaste:
      paste();
      break;
    case caClear:
      del();
      break;
    case caUndo:
      undo();
      break;
  }
}

void TVlExCustomEdit::InsertExternalText(const QString& text) {
  if (isReadOnly() || !(FClipboardCommands & caPaste)) return;
  insert(text);
}

void TVlExCustomEdit::ParentColorChanged() { Fire(OnParentColorChange, this); }

void TVlExCustomEdit::DoMouseEnter() {
  FMouseOver = true;
  Fire(OnMouseEnter, this);
}

void TVlExCustomEdit::DoMouseLeave() {
  FMouseOver = false;
  Fire(OnMouseLeave, this);
}

bool TVlExCustomEdit::HintShow(const QPoint& globalPos) {
  if (toolTip().isEmpty()) return false;
  ShowHint(FHintWindowClass, globalPos, toolTip(), this, ResolveHintColor(FHintColor, this));
  return true;
}

bool TVlExCustomEdit::event(QEvent* event) {
  if (FilterInput(*event)) return event->isAccepted();
  switch (event->type()) {
    case QEvent::ToolTip:
      if (!HintShow(static_cast<QHelpEvent*>(event)->globalPos())) event->ignore();
      return true;
    case QEvent::KeyPress:
      if (ApplyDlgCodes(*static_cast<QKeyEvent*>(event))) return event->isAccepted();
      break;
    case QEvent::ChildAdded:
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) ChildControlAdded(child);
      break;
    case QEvent::ChildRemoved:
      ChildControlRemoved(static_cast<QChildEvent*>(event)->child());
      break;
    default:
      break;
  }
  const bool handled = QLineEdit::event(event);
  // An edit's text is its content (see the constructor), not its window title.
  if (event->type() != QEvent::WindowTitleChange && NotifyChange(*event, *this)) event->accept();
  return handled;
}

void TVlExCustomEdit::ChildControlAdded(QObject* child) {
  ControlsListChanging(child, true);
  // A child about to get another parent, or being destroyed, says so while it is still
  // a child.
  child->installEventFilter(this);
  FControls.push_back(
      {child, false, connect(child, &QObject::destroyed, this, [this](QObject* going) { ChildControlLeaving(going, true); })});
  ControlsListChanged(child, true);
}

bool TVlExCustomEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ParentAboutToChange) ChildControlLeaving(watched, false);
  return QLineEdit::eventFilter(watched, event);
}

void TVlExCustomEdit::ChildControlLeaving(QObject* child, bool destroyed) {
  const auto found = std::find_if(FControls.begin(), FControls.end(), [child](const TChildControl& each) {
    return each.control == child;
  });
  if (found == FControls.end() || found->leaving) return;
  found->leaving = true;
  if (!destroyed) child->removeEventFilter(this);
  ControlsListChanged(child, false);
}

void TVlExCustomEdit::ChildControlRemoved(QObject* child) {
  ChildControlLeaving(child, false);  // may change the list: looked up afterwards
  const auto found = std::find_if(FControls.begin(), FControls.end(), [child](const TChildControl& each) {
    return each.control == child;
  });
  if (found == FControls.end()) return;
  disconnect(found->destroying);
  FControls.erase(found);
  ControlsListChanging(child, false);
}

bool TVlExCustomEdit::ApplyDlgCodes(QKeyEvent& event) {
  TDlgCodes codes = kEditDlgCodes;
  GetDlgCode(codes);
  if (codes & dcNative) return false;
  const auto wants = [codes](TDlgCodes which) { return (codes & (which | dcWantAllKeys)) != 0; };
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
      const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
      if (!wants(tab ? dcWantTab : dcWantAllKeys)) return false;  // the window's, as usual
      keyPressEvent(&event);
      event.accept();
      return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (wants(dcWantArrows)) return false;
      event.ignore();
      return true;
    default:
      if (event.text().isEmpty() || !event.text().front().isPrint() || wants(dcWantChars)) return false;
      event.ignore();
      return true;
  }
}

void TVlExCustomEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's own edit menu, with its clipboard items sent through the filter like keys. Its
  // items are known by their captions (Qt's, in the language Qt's catalogue gives).
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  const std::pair<const char*, TVlClipboardCommand> routed[] = {
      {"&Undo", caUndo}, {"Cu&t", caCut}, {"&Copy", caCopy}, {"&Paste", caPaste}, {"Delete", caClear}};
  for (QAction* action : menu->actions()) {
    const QString caption = action->text().section(u'\t', 0, 0);
    for (const auto& [text, command] : routed) {
      if (caption != QCoreApplication::translate("QLineEdit", text)) continue;
      // Qt connects the item to the edit or to its text control, a child of the edit.
      QObject::disconnect(action, &QAction::triggered, this, nullptr);
      for (QObject* child : children()) QObject::disconnect(action, &QAction::triggered, child, nullptr);
      connect(action, &QAction::triggered, this, [this, command = command] { ClipboardCommand(command); });
    }
  }
  ShowPopupMenu(menu.get(), event->globalPos());
  event->accept();
}

void TVlExCustomEdit::keyPressEvent(QKeyEvent* event) {
  const std::pair<QKeySequence::StandardKey, TVlClipboardCommand> commands[] = {{QKeySequence::Copy, caCopy},
                                                                                {QKeySequence::Cut, caCut},
                                                                                {QKeySequence::Paste, caPaste},
                                                                                {QKeySequence::Undo, caUndo}};
  for (const auto& [key, command] : commands) {
    if (event->matches(key)) {
      ClipboardCommand(command);
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TVlExCustomEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The selection paste of the middle button is a paste like any other.
  if (event->button() == Qt::MiddleButton) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
      setCursorPosition(cursorPositionAt(event->position().toPoint()));
      InsertExternalText(clipboard->text(QClipboard::Selection));
    }
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TVlExCustomEdit::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText() || isReadOnly() || !(FClipboardCommands & caPaste)) {
    event->ignore();
    return;
  }
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  InsertExternalText(event->mimeData()->text());
  event->acceptProposedAction();
}

void TVlExCustomEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  DoSetFocus();
}

void TVlExCustomEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  DoKillFocus();
}

void TVlExCustomEdit::enterEvent(QEnterEvent* event) {
  QLineEdit::enterEvent(event);
  DoMouseEnter();
  if (FFlatHighlighting) update();
}

void TVlExCustomEdit::leaveEvent(QEvent* event) {
  QLineEdit::leaveEvent(event);
  DoMouseLeave();
  if (FFlatHighlighting) update();
}

void TVlExCustomEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  BoundsChanged();
}

void TVlExCustomEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  BoundsChanged();
}

void TVlExCustomEdit::paintEvent(QPaintEvent* event) {
  {
    QPainter canvas(this);
    EraseBackground(canvas);
  }
  QLineEdit::paintEvent(event);
  if (IsFlatEdit(*this)) {
    QPainter border(this);
    DrawFlatEditBorder(*this, border);
  }
  if (!FFlatHighlighting) return;
  // Two one-pixel frames: dark blue while focused or hovered, grey and the edit's colour otherwise.
  const bool highlighted = hasFocus() || FMouseOver;
  const QColor highlight = toolkit::ToQColor(0x733800);
  QPainter painter(this);
  painter.setPen(highlighted ? highlight : QColor(0x80, 0x80, 0x80));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(highlighted ? highlight : palette().color(QPalette::Base));
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TVlExCustomEdit::initStyleOption(QStyleOptionFrame* option) const {
  QLineEdit::initStyleOption(option);
  option->lineWidth = EditStyleFrameWidth(*this);
}

}  // namespace veltrum::components
