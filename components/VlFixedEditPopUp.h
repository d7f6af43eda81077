// The fixed context menu of the edits: one per process, built on first use with eight
// items, and handed to whichever edit asks for it with its items enabled for that edit
// (clipboard commands, selection, read-only state, undo). The captions are Qt's own,
// translated, line-edit texts. Menus are shown through a replaceable function, so no
// test ever opens one.
#pragma once

#include <QLineEdit>
#include <QMenu>
#include <functional>

namespace veltrum::components {

// An edit may carry out the menu's commands itself; no edit of the program does.
class IFixedPopupCommands {
 public:
  virtual ~IFixedPopupCommands() = default;
  virtual bool CanUndo() = 0;
  virtual bool CanRedo() = 0;
  virtual bool CanCut() = 0;
  virtual bool CanCopy() = 0;
  virtual bool CanPaste() = 0;
  virtual bool CanSelectAll() = 0;
  virtual bool HasSelection() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void DeleteSelection() = 0;
  virtual void SelectAll() = 0;
};

enum TFixedPopupItem { fpiUndo = 0, fpiCut = 2, fpiCopy = 3, fpiPaste = 4, fpiDelete = 5, fpiSelectAll = 7 };

// The menu, made current for the edit (its items' states updated when update is set).
QMenu* GetFixedEditPopup(QLineEdit* edit, bool update);

using TPopupMenuShower = std::function<void(QMenu* menu, const QPoint& globalPos)>;
// Shows a context menu; the default runs QMenu::exec. Returns the previous shower.
TPopupMenuShower SetPopupMenuShower(TPopupMenuShower shower);
void ShowPopupMenu(QMenu* menu, const QPoint& globalPos);

}  // namespace veltrum::components
