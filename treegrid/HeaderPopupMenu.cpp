// The header popup menu: one checkable action per column (its data is the column
// index), optionally headed by the two fit actions and a separator.
#include "treegrid/HeaderPopupMenu.h"
#include "platform/pure/MessageText.h"
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QCoreApplication>

namespace veltrum::grid {

namespace {
constexpr const char* GeneratedProperty = "veltrumGeneratedHeaderItem";

// A caption in the program's language: its English template (which the catalogue's
// extraction reads from Said) asked of the application's translator, which the program's
// localisation answers from its catalogue; English without one.
QString TranslatedMenuCaption(const platform::TMessageText& Text) {
  return QCoreApplication::translate("THeaderPopupMenu", Text.Singular().c_str());
}
}  // namespace

THeaderPopupMenu::THeaderPopupMenu(QWidget* parent) : QMenu(parent) {}

bool THeaderPopupMenu::IsGenerated(const QAction* Action) {
  return Action && Action->property(GeneratedProperty).toBool();
}

QAction* THeaderPopupMenu::AddGenerated(const QString& Caption) {
  QAction* action = addAction(Caption);
  action->setProperty(GeneratedProperty, true);
  return action;
}

TAddPopupItemType THeaderPopupMenu::DoAddHeaderPopupItem(TColumnIndex Column) {
  TAddPopupItemType cmd = apNormal;
  if (OnAddHeaderPopupItem) OnAddHeaderPopupItem(FTree, Column, cmd);
  return cmd;
}

void THeaderPopupMenu::DoColumnChange(TColumnIndex Column, bool Visible) {
  if (OnColumnChange) OnColumnChange(FTree, Column, Visible);
}

void THeaderPopupMenu::RebuildItems() {
  if (!FTree) return;
  const QList<QAction*> existing = actions();
  for (auto it = existing.rbegin(); it != existing.rend(); ++it)
    if (IsGenerated(*it)) {
      removeAction(*it);
      delete *it;
    }
  if (FOptions & poResizeToFitItem) {
    connect(AddGenerated(TranslatedMenuCaption(platform::Said("Size &Column to Fit"))), &QAction::triggered, this,
            [this] { FitColumnItemClick(); });
    connect(AddGenerated(TranslatedMenuCaption(platform::Said("Size &All Columns to Fit"))), &QAction::triggered,
            this, [this] { FitAllColumnsItemClick(); });
    QAction* separator = addSeparator();
    separator->setProperty(GeneratedProperty, true);
  }
  const TGTHeader& header = FTree->Header();
  const toolkit::TCustomImageList* images = (header.Options() & hoShowImages) ? header.Images() : nullptr;
  const TGridTreeColumns& columns = header.Columns();
  int visibleCount = 0;
  QAction* visibleItem = nullptr;
  for (int position = 0; position < columns.Count(); ++position) {
    const TColumnIndex index = (FOptions & poOriginalOrder) ? position : columns.ColumnFromPosition(position);
    if (index < 0) continue;
    const TGridTreeColumn& column = columns[index];
    const bool visible = column.Options() & coVisible;
    if (visible) ++visibleCount;
    const TAddPopupItemType cmd = DoAddHeaderPopupItem(index);
    if (cmd == apHidden) continue;
    QAction* item = AddGenerated(column.Text());
    item->setData(index);
    item->setToolTip(column.Hint());
    if (images && column.ImageIndex() >= 0 && column.ImageIndex() < images->Count())
      item->setIcon(QIcon(QPixmap::fromImage(images->GetImage(column.ImageIndex()))));
    item->setCheckable(true);
    item->setChecked(visible);
    if (cmd == apDisabled)
      item->setEnabled(false);
    else if (visible)
      visibleItem = item;
    connect(item, &QAction::triggered, this, [this, item] { ColumnItemClick(item); });
  }
  if (visibleCount == 1 && visibleItem && !(FOptions & poAllowHideAll)) visibleItem->setEnabled(false);
}

void THeaderPopupMenu::Popup(int X, int Y) {
  Prepare(FTree, QPoint(X, Y));
  popup(FPopupPoint);
}

void THeaderPopupMenu::Prepare(TBaseGridTree* Tree, QPoint Global) {
  FTree = Tree;
  FPopupPoint = Global;
  RebuildItems();
}

void THeaderPopupMenu::ColumnItemClick(QAction* Item) {
  if (!FTree) return;
  TGridTreeColumns& columns = FTree->Header().Columns();
  const TColumnIndex index = Item->data().toInt();
  if (!columns.IsValidColumn(index)) return;
  TGridTreeColumn& column = columns[index];
  // The action toggled its own mark on the way here: the column's state decides.
  const bool nowVisible = !(column.Options() & coVisible);
  column.SetOptions(nowVisible ? column.Options() | coVisible : column.Options() & ~coVisible);
  DoColumnChange(index, nowVisible);
}

void THeaderPopupMenu::FitColumnItemClick() {
  if (!FTree) return;
  TGTHeader& header = FTree->Header();
  const QPoint p = FTree->viewport()->mapFromGlobal(FPopupPoint + QPoint(0, header.Height()));
  const TColumnIndex column = header.Columns().ColumnFromPosition(p, true);
  if (column == InvalidColumn) return;
  const int position = header.Columns()[column].Position();
  header.AutoFitColumns(true, smaUseColumnOption, position, position);
}

void THeaderPopupMenu::FitAllColumnsItemClick() {
  if (FTree) FTree->Header().AutoFitColumns(true, smaUseColumnOption, -1, -1);
}

}  // namespace veltrum::grid
