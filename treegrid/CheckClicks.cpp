// Check boxes driven by input: a click on a node's check box and the space key move the
// node to its next check state, or every selected node when it belongs to a larger
// selection, through the full check protocol (events and tristate propagation).
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

void TBaseGridTree::ApplyCheckInput(PGridNode Node, bool AllSelected) {
  if (!Node || Node == FRoot || Node->CheckType == ctNone) return;
  TCheckState next = DetermineNextCheckState(Node->CheckType, GetCheckState(Node));
  if (!DoChecking(Node, next)) return;
  if (AllSelected)
    SetCheckStateForAll(next, true);
  else
    PerformCheckChange(Node, next);
}

}  // namespace veltrum::grid
