// Where mouse and keyboard hand over to in-place editing and to the drag source. The
// pieces that edit and drag override these; here a tree edits nothing and a pending
// drag lapses.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

bool TBaseGridTree::CanEdit(PGridNode, TColumnIndex Column) {
  TGridTreeColumns& columns = FHeader->Columns();
  return HasMisc(toEditable) && isEnabled() && !HasMisc(toReadOnly) &&
         (Column < 0 || !columns.IsValidColumn(Column) || (columns[Column].Options() & coEditable));
}

void TBaseGridTree::DoEdit() {
  StopTimer(ScrollTimer);
  StopTimer(EditTimer);
  DoStateChange(0, tsEditPending);
}

void TBaseGridTree::RunOleDrag(QPoint) {}

}  // namespace veltrum::grid
