// Sorting: a stable merge sort of each sibling list through OnCompareNodes, in place
// over the links, without allocation.
//
// The merge is bottom-up (a binary counter of sorted runs on the stack), so its depth
// is fixed whatever the list length. Once the runs are long, the lists run through
// memory in sort order rather than address order, so the merge prefetches the next
// heads while it compares the current pair.
//
// An exception from the comparer is held while the sort finishes without further
// comparisons (as after CancelOperation), which keeps every child in the list exactly
// once with consistent links and Index; it is rethrown afterwards.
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
// The final merge (its output is the whole list) also sets PrevSibling and Index while
// each node's link line is in the cache anyway, so no extra pass over the sorted list
// is needed.
struct MergeOutput {
  PGridNode last = nullptr;
  bool anyParent = false;
};

template <typename Compare>
static PGridNode Merge(PGridNode a, PGridNode b, MergeContext& context, const Compare& compare, bool final,
                       MergeOutput& output) {
  TGridNode head{};
  PGridNode tail = &head;
  std::uint32_t index = 0;
  auto append = [&](PGridNode node) {
    tail->NextSibling = node;
    if (final) {
      node->PrevSibling = tail == &head ? nullptr : tail;
      node->Index = index++;
      output.anyParent |= node->Has(vsHasChildren);
    }
    tail = node;
  };
  while (a && b) {
    // The lists run through memory in sort order, not address order: fetch both
    // possible next heads (link and key lines) while the current pair is compared.
    if (PGridNode next = a->NextSibling) {
      __builtin_prefetch(next);
      __builtin_prefetch(next->Data());
    }
    if (PGridNode next = b->NextSibling) {
      __builtin_prefetch(next);
      __builtin_prefetch(next->Data());
    }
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
    PGridNode taken = takeB ? b : a;
    if (takeB)
      b = b->NextSibling;
    else
      a = a->NextSibling;
    append(taken);
  }
  PGridNode rest = a ? a : b;
  if (final) {
    while (rest) {
      PGridNode next = rest->NextSibling;
      append(rest);
      rest = next;
    }
    tail->NextSibling = nullptr;
    output.last = tail;
  } else {
    tail->NextSibling = rest;
  }
  return head.NextSibling;
}

bool TBaseGridTree::SortChildren(PGridNode Node, TColumnIndex Column, TSortDirection Direction) {
  StopCacheValidation(true);
  MergeContext context{this, Column, Direction == sdDescending, nullptr};
  auto compare = [this, Column](PGridNode a, PGridNode b) {
    return OperationCanceled() ? 0 : DoCompareNodes(a, b, Column);
  };
  // pending[k] holds a sorted run of 2^k nodes; higher k holds earlier nodes.
  const std::uint64_t total = Node->ChildCount;
  MergeOutput output;
  PGridNode pending[64] = {};
  PGridNode input = Node->FirstChild;
  while (input) {
    PGridNode carry = input;
    input = input->NextSibling;
    carry->NextSibling = nullptr;
    int k = 0;
    for (; pending[k]; ++k) {
      carry = Merge(pending[k], carry, context, compare, (std::uint64_t{2} << k) == total, output);
      pending[k] = nullptr;
    }
    pending[k] = carry;
  }
  PGridNode result = nullptr;
  std::uint64_t resultSize = 0;
  for (int k = 0; k < 64; ++k) {
    if (!pending[k]) continue;
    std::uint64_t size = std::uint64_t{1} << k;
    if (result)
      result = Merge(pending[k], result, context, compare, resultSize + size == total, output);
    else
      result = pending[k];
    resultSize += size;
  }
  // Every sorted list of two or more nodes ends with a final merge, which relinked it.
  Node->FirstChild = result;
  Node->LastChild = output.last;
  const bool anyParent = output.anyParent;
  if (context.failure) std::rethrow_exception(context.failure);
  return anyParent;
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
        FSortedChildrenHaveChildren = SortChildren(Node, Column, Direction);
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
          FSortedChildrenHaveChildren = true;
          Sort(run, Column, Direction, DoInit);
          // Sorting a leaf does nothing: when the sort saw no child with children,
          // the walk over the children is skipped (it would visit them in sort order,
          // which for a long list means a cache miss per child).
          PGridNode next = FSortedChildrenHaveChildren ? firstQualifying(run->FirstChild) : nullptr;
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
