// THeaderPopupMenu: a header menu listing the tree's columns, each checked when
// visible; choosing one shows or hides that column. It can start with two items that
// fit column widths to their content. The generated items are rebuilt on every Popup;
// items the application placed in the menu stay.
#pragma once

#include "treegrid/BaseGridTree.h"

#include <QMenu>
#include <QPointer>

namespace veltrum::grid {

using TGTHeaderPopupOptions = std::uint8_t;
inline constexpr TGTHeaderPopupOptions poOriginalOrder = 1u << 0;
inline constexpr TGTHeaderPopupOptions poAllowHideAll = 1u << 1;
inline constexpr TGTHeaderPopupOptions poResizeToFitItem = 1u << 2;


class THeaderPopupMenu : public QMenu {
 public:
  explicit THeaderPopupMenu(QWidget* parent = nullptr);

  TGTHeaderPopupOptions Options() const { return FOptions; }
  void SetOptions(TGTHeaderPopupOptions Value) { FOptions = Value; }
  // The tree the menu is shown for (the popup component).
  TBaseGridTree* PopupComponent() const { return FTree; }
  void SetPopupComponent(TBaseGridTree* Tree) { FTree = Tree; }

  // Rebuilds the generated items (when shown for a tree) and shows the menu at the
  // screen point, without waiting for a choice.
  virtual void Popup(int X, int Y);
  // What Popup does before it shows the menu, for Tree at the screen point Global: the
  // tree becomes the popup component and the generated items are made afresh.
  void Prepare(TBaseGridTree* Tree, QPoint Global);
  // The rebuild step of Popup on its own.
  void RebuildItems();
  // Whether an action is one the menu generated.
  static bool IsGenerated(const QAction* Action);

  TGTHeaderAddPopupItemEvent OnAddHeaderPopupItem;
  TColumnChangeEvent OnColumnChange;

 protected:
  virtual TAddPopupItemType DoAddHeaderPopupItem(TColumnIndex Column);
  virtual void DoColumnChange(TColumnIndex Column, bool Visible);
  void ColumnItemClick(QAction* Item);
  void FitColumnItemClick();
  void FitAllColumnsItemClick();

 private:
  QAction* AddGenerated(const QString& Caption);
  TGTHeaderPopupOptions FOptions = poResizeToFitItem;
  QPointer<TBaseGridTree> FTree;
  QPoint FPopupPoint;
};

}  // namespace veltrum::grid
