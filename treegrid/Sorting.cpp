// Sorting: a stable merge sort of each sibling list through OnCompareNodes, in place
// over the links, without allocation.
//
// The merge is bottom-up (a binary counter of sorted runs on the stack), so its depth
// is fixed whatever the list length. An exception from the comparer is held while the
// sort finishes without further comparisons, which keeps every child in the list
// exactly once with consistent links and Index; it is rethrown afterwards.
#include "treegrid/BaseGridTree.h"

#include <exception>

namespace veltrum::grid {

namespace {

struct MergeContext {
  TBaseGridTree* tree;
  TColumnIndex column;
  bool descending;
  std::exception_ptr failure;
};

}  // namespace

// Merges two lists linked through NextSibling; a's nodes came first in the old order.
template <typename Compare>
static PGridNode Merge(PGridNode a, PGridNode b, MergeContext& context, const Compare& compare) {
  TGridNode head{};
  PGridNode tail = &head;
  while (a && b) {
    int result = 0;
    if (!context.failure) {
      try {
        result = compare(a, b);
      } catch (...) {
        context.failure = std::current_exception();
        result = 0;
      }
    }
    bool takeB = context.descending ? result < 0 : result > 0;
    if (takeB) {
      tail->NextSibling = b;
      b = b->NextSibling;
    } else {
      tail->NextSibling = a;
      a = a->NextSibling;
    }
    tail = tail->NextSibling;
  }
  tail->NextSibling = a ? a : b;
  return head.NextSibling;
}

void TBaseGridTree::SortChildren(PGridNode Node, TColumnIndex Column, TSortDirection Direction) {
  MergeContext context{this, Column, Direction == sdDescending, nullptr};
  auto compare = [this, Column](PGridNode a, PGridNode b) {
    return OperationCanceled() ? 0 : DoCompareNodes(a, b, Column);
  };
  // pending[k] holds a sorted run of 2^k nodes; higher k holds earlier nodes.
  PGridNode pending[64] = {};
  PGridNode input = Node->FirstChild;
  while (input) {
    PGridNode carry = input;
    input = input->NextSibling;
    carry->NextSibling = nullptr;
    int k = 0;
    for (; pending[k]; ++k) {
      carry = Merge(pending[k], carry, context, compare);
      pending[k] = nullptr;
    }
    pending[k] = carry;
  }
  PGridNode result = nullptr;
  for (int k = 0; k < 64; ++k)
    if (pending[k]) result = result ? Merge(pending[k], result, context, compare) : pending[k];

  // Rebuild the backward links and the indexes.
  Node->FirstChild = result;
  PGridNode previous = nullptr;
  std::uint32_t index = 0;
  for (PGridNode run = result; run; run = run->NextSibling) {
    run->PrevSibling = previous;
    run->Index = index++;
    previous = run;
  }
  Node->LastChild = previous;
  if (context.failure) std::rethrow_exception(context.failure);
}

void TBaseGridTree::Sort(PGridNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  StopCacheValidation(true);
  if (FStates & tsEditPending) {
    StopTimer(EditTimer);
    DoStateChange(0, tsEditPending);
  }
  if (!Node) Node = FRoot;
  if (Node->Has(vsHasChildren)) {
    if (DoInit) {
      if (Node->ChildCount == 0) InitChildren(Node);
      if (Node->ChildCount > 0) ValidateChildren(Node, false);
    }
    if (Node->ChildCount > 1) {
      StartOperation(okSortNode);
      try {
        SortChildren(Node, Column, Direction);
      } catch (...) {
        EndOperation(okSortNode);
        MarkCacheStale();
        throw;
      }
      EndOperation(okSortNode);
      MarkCacheStale();
    }
    if (FUpdateCount == 0) {
      RequestCacheValidation();
      InvalidateTree();
    }
  }
  DebugVerify();
}

void TBaseGridTree::SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  if (FRoot->TotalCount <= 2) return;
  ++FUpdateCount;
  auto finish = [this] {
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
      RequestCacheValidation();
      InvalidateTree();
    }
  };
  try {
    if (Column >= NoColumn) {
      StartOperation(okSortTree);
      try {
        // Pre-order over the nodes to sort below: a loop over the links, so deep
        // trees cost no stack.
        auto qualifies = [&](PGridNode child) {
          if (DoInit) InitIfNeeded(child);
          return child->Has(vsInitialized) && (!HasAuto(toAutoSort) || child->Has(vsExpanded));
        };
        auto firstQualifying = [&](PGridNode from) {
          for (PGridNode c = from; c && !OperationCanceled(); c = c->NextSibling)
            if (qualifies(c)) return c;
          return static_cast<PGridNode>(nullptr);
        };
        PGridNode run = FRoot;
        while (run) {
          Sort(run, Column, Direction, DoInit);
          PGridNode next = firstQualifying(run->FirstChild);
          while (!next && run != FRoot) {
            next = firstQualifying(run->NextSibling);
            if (!next) run = run->Parent;
          }
          run = next;
        }
      } catch (...) {
        EndOperation(okSortTree);
        throw;
      }
      EndOperation(okSortTree);
    }
    MarkCacheStale();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace veltrum::grid
