// TVlExCustomEdit: the base of the single-line edits. It turns Qt's notifications into
// overridable operations and lets each clipboard command through only when it is in
// ClipboardCommands. Every way text or a command reaches the edit - keys, the context
// menu, a middle-click paste of the selection, a drop - goes through ClipboardCommand or
// InsertExternalText, so descendants filter them in one place.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <vector>

#include "components/ControlChanges.h"
#include "components/Events.h"
#include "components/VlExHints.h"

class QPainter;

namespace veltrum::components {

enum TVlClipboardCommand : std::uint8_t { caCopy = 1, caCut = 2, caPaste = 4, caClear = 8, caUndo = 16 };
using TVlClipboardCommands = std::uint8_t;
inline constexpr TVlClipboardCommands kAllClipboardCommands = caCopy | caCut | caPaste | caClear | caUndo;

// The keys an edit takes for itself instead of leaving them to its window: all (Tab,
// Enter and Esc among them), arrows, characters, Tab; dcNative marks the edit's own set.
enum TDlgCode : std::uint8_t {
  dcWantAllKeys = 1, dcWantArrows = 2, dcWantChars = 4, dcButton = 8, dcHasSetSel = 16, dcWantTab = 32, dcNative = 64
};
using TDlgCodes = std::uint8_t;
// A single-line edit's own set.
inline constexpr TDlgCodes kEditDlgCodes = dcWantArrows | dcWantChars | dcHasSetSel | dcNative;

class TVlExCustomEdit : public QLineEdit, public IVlExControl, public TControlChanges {
 public:
  explicit TVlExCustomEdit(QWidget* parent = nullptr);
  ~TVlExCustomEdit() override;

  TColor HintColor() const override { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  bool MouseOver() const { return FMouseOver; }
  void SetMouseOver(bool value) { FMouseOver = value; }
  const THintWindowClass& HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(THintWindowClass value) { FHintWindowClass = std::move(value); }
  bool FlatHighlighting() const { return FFlatHighlighting; }
  void SetFlatHighlighting(bool value);
  TVlClipboardCommands ClipboardCommands() const { return FClipboardCommands; }
  virtual void SetClipboardCommands(TVlClipboardCommands value);

  // Carries out the command when ClipboardCommands holds it; true when it was let through.
  bool ClipboardCommand(TVlClipboardCommand command);
  // Erases the background on the canvas through DoEraseBackground; false when the edit
  // leaves it to its usual painting.
  bool EraseBackground(QPainter& canvas) { return DoEraseBackground(canvas); }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnParentColorChange;

 protected:
  // The command itself, once the filter let it through.
  virtual void RunClipboardCommand(TVlClipboardCommand command);
  // Text from a drop or a middle-click paste, inserted at the cursor like a paste.
  virtual void InsertExternalText(const QString& text);
  void ParentColorChanged() override;
  // The two calls around a change of the child controls, named as the toolkit's messages
  // pair them: an insert is ControlsListChanging(control, true), then
  // ControlsListChanged(control, true); a removal is ControlsListChanged(control, false)
  // while the control is still a child (being destroyed: then no widget any more, only
  // its address to compare; or about to get another parent, which Qt tells of a control
  // that has its window), then ControlsListChanging(control, false) once it is gone. Qt
  // tells a parent of a new child only once it is one, so both calls of an insert come
  // then, as do both of a removal Qt told nothing of before.
  virtual void ControlsListChanged(QObject* control, bool inserting) { (void)control, (void)inserting; }
  virtual void ControlsListChanging(QObject* control, bool inserting) { (void)control, (void)inserting; }
  // Sees a child control about to get another parent.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // May change which keys the edit takes (kEditDlgCodes to begin with); a set without
  // dcNative replaces the edit's own handling of Tab, Enter, Esc, arrows and characters.
  virtual void GetDlgCode(TDlgCodes& codes) { (void)codes; }
  virtual void BoundsChanged() {}
  // Paints the background before the edit paints (and where PaintEdit asks for it); true
  // when it did. The default leaves it to the edit's usual painting, which covers it.
  virtual bool DoEraseBackground(QPainter& canvas) {
    (void)canvas;
    return false;
  }
  virtual void DoSetFocus() {}
  virtual void DoKillFocus() {}
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  virtual bool HintShow(const QPoint& globalPos);

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Without the three-dimensional look the style draws no frame (PaintEdit.h).
  void initStyleOption(QStyleOptionFrame* option) const override;

 private:
  // The keys GetDlgCode gives away or takes; true when the key was decided here.
  bool ApplyDlgCodes(QKeyEvent& event);

  TColor FHintColor = toolkit::clDefault;
  THintWindowClass FHintWindowClass;
  // The child widgets, to know them when they go; leaving: announced as going.
  struct TChildControl {
    QObject* control;
    bool leaving;  // announced as leaving; it no longer passes its events by the edit
    QMetaObject::Connection destroying;
  };
  void ChildControlAdded(QObject* child);
  void ChildControlLeaving(QObject* child, bool destroyed);
  void ChildControlRemoved(QObject* child);
  std::vector<TChildControl> FControls;
  bool FMouseOver = false;
  bool FFlatHighlighting = false;
  TVlClipboardCommands FClipboardCommands = kAllClipboardCommands;
  bool FUserEdit = false;  // the text change under way was the user's
};

}  // namespace veltrum::components
