// Incremental search: typed characters collect in a buffer that expires after a
// timeout; the first node (from the start position, wrapping around) that the
// comparer accepts is focused and selected. Every walk is bounded by the node count.
#include "treegrid/BaseGridTree.h"

#include <QApplication>

namespace veltrum::grid {

void TBaseGridTree::SetIncrementalSearch(TGTIncrementalSearch Value) {
  FIncrementalSearch = Value;
  if (Value == isNone) {
    StopTimer(SearchTimer);
    ForgetIncrementalSearch();
  }
}

void TBaseGridTree::EndIncrementalSearch() {
  DoStateChange(0, tsIncrementalSearching);
  StopTimer(SearchTimer);
  ForgetIncrementalSearch();
}

void TBaseGridTree::ForgetIncrementalSearch() {
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
}

void TBaseGridTree::HandleIncrementalSearchText(const QString& Text) {
  for (QChar c : Text) HandleIncrementalSearch(c.unicode());
}

void TBaseGridTree::HandleIncrementalSearch(char16_t CharCode) {
  StopTimer(SearchTimer);
  if (FIncrementalSearch == isNone) return;
  auto rearm = [this] { StartTimer(SearchTimer, static_cast<int>(IncrementalSearchTimeout)); };
  if (CharCode == 0) return rearm();
  DoStateChange(tsIncrementalSearching);
  const bool backspace = CharCode == 8;
  if (backspace && FSearchBuffer.isEmpty()) return rearm();

  PGridNode start = IncrementalSearchStart == ssLastHit       ? FLastSearchNode
                    : IncrementalSearchStart == ssFocusedNode ? FFocusedNode
                                                              : nullptr;
  if (start && ((FIncrementalSearch == isInitializedOnly && !start->Has(vsInitialized)) ||
                (FIncrementalSearch == isVisibleOnly && (!FullyVisible(start) || IsEffectivelyFiltered(start)))))
    start = nullptr;
  const PGridNode lastNode = start;
  const bool forward = (IncrementalSearchDirection == sdForward) != backspace;
  const QString character{QChar(CharCode)};
  bool cycle = FSearchBuffer.size() == 1 && !backspace && FSearchBuffer == character;
  if (cycle && start && DoIncrementalSearch(start, FSearchBuffer + character) == 0) cycle = false;

  auto step = [&](PGridNode node) -> PGridNode {
    switch (FIncrementalSearch) {
      case isInitializedOnly: return forward ? GetNextNoInit(node) : GetPreviousNoInit(node);
      case isVisibleOnly: return forward ? GetNextVisible(node) : GetPreviousVisible(node);
      default: return forward ? GetNext(node) : GetPrevious(node);
    }
  };
  auto end = [&]() -> PGridNode {
    switch (FIncrementalSearch) {
      case isInitializedOnly: return forward ? GetFirstNoInit() : GetLastNoInit();
      case isVisibleOnly: return forward ? GetFirstVisible() : GetLastVisible();
      default: return forward ? GetFirst() : GetLast();
    }
  };
  if (FSearchBuffer.isEmpty() || !start || cycle || backspace) {
    PGridNode next = start ? step(start) : nullptr;
    start = next ? next : end();
  }
  if (start) {
    QString searchText = cycle ? FSearchBuffer : backspace ? FSearchBuffer.chopped(1) : FSearchBuffer + character;
    if (backspace) FSearchBuffer.chop(1);
    PGridNode node = start;
    bool found = false;
    SettlePendingCounts();
    // Twice the node count covers a full wrap even when nodes are initialised on the way.
    for (std::uint64_t steps = 0; node && steps <= 2ull * FRoot->TotalCount + 2; ++steps) {
      if (DoIncrementalSearch(node, searchText) == 0) {
        found = true;
        break;
      }
      PGridNode next = step(node);
      if (!next && node != lastNode) next = end();
      if (!next || next == lastNode || next == start) {
        node = next == lastNode ? lastNode : node;
        break;
      }
      node = next;
    }
    if (found) {
      ClearSelection();
      FSearchBuffer = searchText;
      FLastSearchNode = node;
      SetFocusedNode(node);
      SetSelected(node, true);
    } else if (!node || DoIncrementalSearch(node, searchText) != 0) {
      if (OnSearchBeep)
        OnSearchBeep();
      else
        QApplication::beep();
    }
  }
  rearm();
}

}  // namespace veltrum::grid
