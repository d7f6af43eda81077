// The header's part in row-area mouse events, its automatic column menu and the check
// boxes of its columns.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/HeaderPopupMenu.h"

namespace veltrum::grid {

bool TBaseGridTree::RouteRowMouseToHeader(QEvent::Type Type, QPoint P, Qt::MouseButton Button,
                                          Qt::KeyboardModifiers Shift) {
  const bool tracking = (FHeader->States() & ~hsLoading) != 0;
  switch (Type) {
    case QEvent::MouseButtonPress:
      return Button == Qt::LeftButton && FHeader->HandleMouseDown(P, Button, Shift);
    case QEvent::MouseButtonDblClick:
      return Button == Qt::LeftButton && FHeader->HandleDblClick(P, Button, Shift);
    case QEvent::MouseMove:
      if (!tracking) return false;
      FHeader->HandleMouseMove(P, Shift);
      return true;
    case QEvent::MouseButtonRelease:
      return tracking && Button == Qt::LeftButton && FHeader->HandleMouseUp(P, Button, Shift);
    default:
      return false;
  }
}

void TBaseGridTree::ToggleColumnCheckState(TGridTreeColumn& Column) {
  Column.SetCheckState(DetermineNextCheckState(Column.CheckType(), Column.CheckState()));
}

void TBaseGridTree::DiscardAutoColumnMenu() {
  if (FAutoColumnMenu) FAutoColumnMenu->deleteLater();
  FAutoColumnMenu = nullptr;
}

void TBaseGridTree::DoHeaderClickOnceClosed(QMenu* Menu, const TGTHeaderHitInfo& HitInfo) {
  // A menu up is still open (a test's replaced one never shows): the click is reported
  // as it closes, before the item chosen acts.
  if (Menu && Menu->isVisible()) {
    connect(Menu, &QMenu::aboutToHide, this, [this, HitInfo] { DoHeaderClick(HitInfo); },
            Qt::SingleShotConnection);
    return;
  }
  DoHeaderClick(HitInfo);
}

QMenu* TBaseGridTree::ShowAutoColumnMenu(QPoint P) {
  // A fresh menu per request (each right click discards the one before).
  auto* menu = new THeaderPopupMenu(this);
  FAutoColumnMenu = menu;
  menu->OnAddHeaderPopupItem = [this](TBaseGridTree*, TColumnIndex Column, TAddPopupItemType& Cmd) {
    DoHeaderAddPopupItem(Column, Cmd);
  };
  // The column's own setter tells the tree of the visibility change.
  TGTHeaderPopupOptions options = menu->Options();
  if (FHeader->Has(hoDblClickResize) && (FRoot->ChildCount > 0 || FHeader->Has(hoAutoResizeInclCaption)))
    options |= poResizeToFitItem;
  else
    options &= ~poResizeToFitItem;
  menu->SetOptions(options);
  ShowHeaderMenu(menu, P);
  return menu;
}

void TBaseGridTree::ShowHeaderMenu(QMenu* Menu, QPoint P) {
  const QPoint global = viewport()->mapToGlobal(P);
  // A column menu lists this tree's columns: it takes the tree and rebuilds its items.
  if (auto* columnMenu = dynamic_cast<THeaderPopupMenu*>(Menu)) columnMenu->Prepare(this, global);
  ShowPopupMenu(Menu, global);
}

}  // namespace veltrum::grid
