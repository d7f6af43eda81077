// Sorting: a stable merge sort of each sibling list through OnCompareNodes, or, for
// owners that give numeric keys (OnGetSortKey), a stable sort of (key, node) pairs that
// reads each node once and compares only nodes with equal keys.
//
// A long list is sorted as an array of its nodes and relinked once. Walking a linked
// list follows a chain of dependent cache misses (after a sort the nodes lie in memory
// in no useful order); in an array the next nodes are known ahead, so their keys are
// fetched while the current pair is compared, and the relinking writes independent
// lines. When the array cannot be had (or the list is short) the list is sorted in
// place over its links without allocation: a bottom-up merge with a binary counter of
// sorted runs on the stack, so its depth is fixed whatever the list length.
//
// Both give the same order: a node moves ahead of an earlier one only when the
// comparison says so, so nodes that compare equal keep their order in both
// directions. An exception from the comparer is held while the sort finishes without
// further comparisons (as after CancelOperation), which keeps every child in the list
// exactly once with consistent links and Index; it is rethrown afterwards.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace veltrum::grid {

namespace {

struct MergeContext {
  TBaseGridTree* tree;
  TColumnIndex column;
  bool descending;
  std::exception_ptr failure;
};

// Lists shorter than this are sorted over their links: the array would not pay.
constexpr std::uint32_t kArraySortMinimum = 64;
// Lists at least this long leave their order as the walk's prefetch hint.
constexpr std::size_t kHintMinimum = 4096;
// Runs sorted by insertion before the merging starts.
constexpr std::size_t kInsertionRun = 16;
// How far ahead in a run the merge fetches the nodes' keys.
constexpr std::size_t kPrefetchDistance = 16;

void PrefetchKey(PGridNode node) { __builtin_prefetch(node->Data()); }

// Stable insertion sort of [first, last): a node moves ahead of an earlier one only
// when before(later, earlier).
template <typename Before>
void InsertionSort(PGridNode* first, PGridNode* last, const Before& before) {
  for (PGridNode* i = first + 1; i < last; ++i) {
    PGridNode node = *i;
    PGridNode* j = i;
    for (; j > first && before(node, *(j - 1)); --j) *j = *(j - 1);
    *j = node;
  }
}

// Merges the sorted runs [a, aEnd) and [b, bEnd) into out; a's nodes came first.
template <typename Before>
void MergeRuns(PGridNode* a, PGridNode* aEnd, PGridNode* b, PGridNode* bEnd, PGridNode* out, const Before& before) {
  // Each run's next nodes were fetched when the run moved on.
  for (std::size_t k = 1; k <= kPrefetchDistance; ++k) {
    if (aEnd - a > std::ptrdiff_t(k)) PrefetchKey(a[k]);
    if (bEnd - b > std::ptrdiff_t(k)) PrefetchKey(b[k]);
  }
  while (a < aEnd && b < bEnd) {
    if (before(*b, *a)) {
      *out++ = *b++;
      if (bEnd - b > std::ptrdiff_t(kPrefetchDistance)) PrefetchKey(b[kPrefetchDistance]);
    } else {
      *out++ = *a++;
      if (aEnd - a > std::ptrdiff_t(kPrefetchDistance)) PrefetchKey(a[kPrefetchDistance]);
    }
  }
  while (a < aEnd) *out++ = *a++;
  while (b < bEnd) *out++ = *b++;
}

// Stable bottom-up merge sort of nodes, with scratch (same size) as the second buffer.
template <typename Before>
void SortNodeArray(std::vector<PGridNode>& nodes, std::vector<PGridNode>& scratch, const Before& before) {
  const std::size_t n = nodes.size();
  for (std::size_t i = 0; i < n; i += kInsertionRun) {
    for (std::size_t k = i; k < std::min(n, i + kInsertionRun); ++k) PrefetchKey(nodes[k]);
    InsertionSort(nodes.data() + i, nodes.data() + std::min(n, i + kInsertionRun), before);
  }
  PGridNode* from = nodes.data();
  PGridNode* to = scratch.data();
  for (std::size_t width = kInsertionRun; width < n; width *= 2) {
    for (std::size_t i = 0; i < n; i += 2 * width) {
      const std::size_t middle = std::min(n, i + width), end = std::min(n, i + 2 * width);
      MergeRuns(from + i, from + middle, from + middle, from + end, to + i, before);
    }
    std::swap(from, to);
  }
  if (from != nodes.data()) nodes.swap(scratch);
}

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
  if (Node->ChildCount < kArraySortMinimum) return SortChildrenLinked(Node, Column, Direction);
  std::vector<PGridNode> nodes;
  try {
    nodes.reserve(Node->ChildCount);
  } catch (const std::bad_alloc&) {
    return SortChildrenLinked(Node, Column, Direction);
  }
  for (PGridNode child = Node->FirstChild; child; child = child->NextSibling) {
    PrefetchAfter(child);
    nodes.push_back(child);
  }
  return SortChildrenInArray(Node, Column, Direction, nodes);
}

bool TBaseGridTree::SortChildrenInArray(PGridNode Node, TColumnIndex Column, TSortDirection Direction,
                                        std::vector<PGridNode>& nodes) {
  std::exception_ptr failure;
  const bool descending = Direction == sdDescending;
  // later goes ahead of earlier only when the comparison says so: equal nodes keep
  // their order, and a cancelled or failed sort stops reordering.
  const std::function<bool(PGridNode, PGridNode)> before = [&](PGridNode later, PGridNode earlier) {
    if (failure || OperationCanceled()) return false;
    int result = 0;
    try {
      result = DoCompareNodes(earlier, later, Column);
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
    return descending ? result < 0 : result > 0;
  };
  // A failing key handler leaves the links as they were: keys are taken before any
  // node moves.
  if (!SortNodesByKey(nodes, Column, Direction, before)) {
    std::vector<PGridNode> scratch;
    try {
      scratch.resize(nodes.size());
    } catch (const std::bad_alloc&) {
      return SortChildrenLinked(Node, Column, Direction);
    }
    SortNodeArray(nodes, scratch, before);
  }
  const bool anyParent = RelinkSorted(Node, nodes);
  if (failure) std::rethrow_exception(failure);
  return anyParent;
}

bool TBaseGridTree::SortNodesByKey(std::vector<PGridNode>& nodes, TColumnIndex Column, TSortDirection Direction,
                                   const std::function<bool(PGridNode, PGridNode)>& before) {
  if (!OnGetSortKey) return false;
  struct KeyedNode {
    std::uint64_t key;
    PGridNode node;
  };
  std::vector<KeyedNode> keyed;
  try {
    keyed.reserve(nodes.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::size_t n = nodes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchDistance < n) PrefetchKey(nodes[i + kPrefetchDistance]);
    // A cancelled sort keeps the order: no key is compared.
    if (OperationCanceled()) return true;
    std::uint64_t key = 0;
    if (!DoGetSortKey(nodes[i], Column, key)) return false;
    keyed.push_back({key, nodes[i]});
  }
  // A stable sort by the keys gives the order of the stable merge over comparisons.
  if (Direction == sdDescending)
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedNode& a, const KeyedNode& b) { return a.key > b.key; });
  else
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedNode& a, const KeyedNode& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < n; ++i) nodes[i] = keyed[i].node;
  // Nodes with equal keys are ordered by the comparisons (a tie-break such as the
  // name), as the merge over comparisons would have ordered them.
  std::vector<PGridNode> run, scratch;
  for (std::size_t first = 0, last = 0; first < n; first = last) {
    for (last = first + 1; last < n && keyed[last].key == keyed[first].key;) ++last;
    if (last - first < 2) continue;
    run.assign(nodes.begin() + std::ptrdiff_t(first), nodes.begin() + std::ptrdiff_t(last));
    scratch.resize(run.size());
    SortNodeArray(run, scratch, before);
    std::copy(run.begin(), run.end(), nodes.begin() + std::ptrdiff_t(first));
  }
  return true;
}

bool TBaseGridTree::RelinkSorted(PGridNode Node, std::vector<PGridNode>& nodes) {
  bool anyParent = false;
  const std::size_t n = nodes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchDistance < n) __builtin_prefetch(nodes[i + kPrefetchDistance], 1);
    PGridNode node = nodes[i];
    node->PrevSibling = i > 0 ? nodes[i - 1] : nullptr;
    node->NextSibling = i + 1 < n ? nodes[i + 1] : nullptr;
    node->Index = static_cast<std::uint32_t>(i);
    anyParent |= node->Has(vsHasChildren);
  }
  Node->FirstChild = nodes.front();
  Node->LastChild = nodes.back();
  if (n >= kHintMinimum && (n >= FSortedOrderHint.nodes.size() || FSortedOrderHint.parent == Node)) {
    FSortedOrderHint.parent = Node;
    FSortedOrderHint.nodes.swap(nodes);
  }
  return anyParent;
}

void TBaseGridTree::PrefetchAfter(PGridNode Node) const {
  const std::vector<PGridNode>& order = FSortedOrderHint.nodes;
  if (Node->Parent != FSortedOrderHint.parent) return;
  const std::size_t ahead = std::size_t(Node->Index) + kPrefetchDistance;
  if (ahead >= order.size() || order[Node->Index] != Node) return;
  const auto* node = reinterpret_cast<const char*>(order[ahead]);
  // The record spans two cache lines unless it starts at one.
  __builtin_prefetch(node);
  __builtin_prefetch(node + sizeof(TGridNode) - 1);
}

bool TBaseGridTree::SortChildrenLinked(PGridNode Node, TColumnIndex Column, TSortDirection Direction) {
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

TColumnIndex TBaseGridTree::SortColumn() const { return FHeader->SortColumn(); }
TSortDirection TBaseGridTree::SortDirection() const { return FHeader->SortDirection(); }

void TBaseGridTree::AutoSortChildren(PGridNode Node) {
  if (HasAuto(toAutoSort) && SortColumn() > InvalidColumn) Sort(Node, SortColumn(), SortDirection(), true);
}

void TBaseGridTree::Sort(PGridNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  StopCacheValidation(true);
  if (FStates & tsEditPending) {
    StopTimer(EditTimer);
    DoStateChange(0, tsEditPending);
  }
  if ((FStates & tsEditing) && !DoEndEdit()) return;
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
  SettlePendingCounts();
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
