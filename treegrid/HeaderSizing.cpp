// Spreading width changes over columns: ResizeColumns, restoring widths, spring
// columns and fitting columns to their content.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <cmath>
#include <cstdlib>

namespace veltrum::grid {

namespace {

struct ResizeEntry {
  TGridTreeColumn* column;
  int recordedWidth;
  int limit;
};

}  // namespace

int TGTHeader::ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                             TGTColumnOptions Options) {
  if (ChangeBy == 0) return 0;
  const bool growing = ChangeBy > 0;
  const int sign = growing ? 1 : -1;
  RangeStartCol = std::max(RangeStartCol, 0);
  RangeEndCol = std::min(RangeEndCol, FColumns->Count() - 1);
  if (RangeEndCol < RangeStartCol) return 0;
  std::vector<ResizeEntry> entries;
  for (TColumnIndex i = RangeStartCol; i <= RangeEndCol; ++i) {
    TGridTreeColumn& column = FColumns->Items(i);
    entries.push_back({&column, column.FWidth, growing ? column.FMaxWidth : column.FMinWidth});
  }
  auto matches = [Options](const ResizeEntry& e) { return (e.column->FOptions & Options) == Options; };
  auto changeable = [growing](const ResizeEntry& e) {
    return growing ? e.column->FWidth < e.limit : e.column->FWidth > e.limit;
  };
  auto applyDelta = [&](ResizeEntry& e, int amount) {
    const int target = e.column->FWidth + sign * amount;
    const int clipped = growing ? std::min(target, e.limit) : std::max(target, e.limit);
    const int applied = std::abs(clipped - e.column->FWidth);
    e.column->FWidth = clipped;
    return applied;
  };
  int rest = std::abs(ChangeBy);
  const std::size_t startIndex = growing ? 0 : entries.size() - 1;
  while (rest > 0) {
    const int restBefore = rest;
    int space = 0, count = 0;
    for (;;) {
      space = count = 0;
      for (const auto& e : entries)
        if (matches(e) && changeable(e)) {
          ++count;
          space += growing ? e.column->FMaxWidth - e.column->FWidth : e.column->FWidth - e.limit;
        }
      if (space >= std::abs(ChangeBy) || !(FStates & hsScaling) || growing) break;
      // Shrinking under scaling: lower the widest matching column's limit by a tenth.
      ResizeEntry* widest = nullptr;
      for (auto& e : entries)
        if (matches(e) && (!widest || e.column->FWidth > widest->column->FWidth)) widest = &e;
      if (!widest || widest->limit <= 10) break;
      widest->limit -= widest->column->FWidth / 10;
    }
    if (count == 0) break;
    rest = std::min(rest, space);
    const int each = rest / count;
    int remainder = rest % count;
    if (each > 0)
      for (auto& e : entries)
        if (matches(e) && changeable(e)) rest -= applyDelta(e, each);
    // Remainder pixels go to columns that have not had their bonus pixel yet.
    std::size_t index = startIndex;
    int idleRounds = 0;
    while (remainder > 0 && rest > 0 && idleRounds < 2) {
      ResizeEntry& e = entries[index];
      if (matches(e) && changeable(e) && e.column->FBonusPixel != growing) {
        const int applied = applyDelta(e, 1);
        remainder -= applied;
        rest -= applied;
        e.column->FBonusPixel = growing;
        idleRounds = 0;
      }
      const bool atEnd = growing ? index + 1 == entries.size() : index == 0;
      if (atEnd) {
        for (auto& other : entries)
          if (matches(other)) other.column->FBonusPixel = !other.column->FBonusPixel;
        index = startIndex;
        ++idleRounds;
      } else {
        index = growing ? index + 1 : index - 1;
      }
    }
    if (rest == restBefore) break;  // nothing could move: limits reached
  }
  FStates |= hsResizing;
  int result = 0;
  for (auto& e : entries) {
    if (!matches(e)) continue;
    const int newWidth = e.column->FWidth;
    result += newWidth - e.recordedWidth;
    e.column->FWidth = e.recordedWidth;
    e.column->SetWidth(newWidth);
  }
  FStates &= ~hsResizing;
  return result;
}

void TGTHeader::RestoreColumns() {
  const auto& positions = FColumns->PositionToIndex();
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    TGridTreeColumn& column = FColumns->Items(*it);
    if (column.Has(coResizable) && column.Has(coVisible)) column.RestoreLastWidth();
  }
}

void TGTHeader::DistributeSpringSpace() {
  if (!Has(hoAutoSpring) || FLastWidth == 0) {
    FLastWidth = FOwner->HeaderRect().width();
    return;
  }
  const int headerWidth = FOwner->HeaderRect().width();
  float delta = static_cast<float>(headerWidth - FLastWidth);
  const int sign = delta < 0 ? -1 : 1;
  if (delta != 0) {
    delta = std::fabs(delta);
    int springs = 0;
    for (int i = 0; i < FColumns->Count(); ++i)
      if (FColumns->Items(i).Has(coVisible) && FColumns->Items(i).Has(coAutoSpring)) ++springs;
    if (springs > 0) {
      const float part = delta / static_cast<float>(springs);
      float remaining = delta;
      for (int i = 0; i < FColumns->Count(); ++i) {
        TGridTreeColumn& column = FColumns->Items(i);
        if (!(column.Has(coVisible) && column.Has(coAutoSpring))) continue;
        const float amount = column.FSpringRest + part;
        if (amount >= 1) column.SetWidth(column.FWidth + sign * static_cast<int>(amount));
        column.FSpringRest = amount - std::trunc(amount);
        remaining -= part;
        if (remaining < 0) break;
      }
    }
  }
  FLastWidth = headerWidth;
}

bool TGTHeader::DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType SmartAutoFitType) {
  bool allowed = true;
  if (FOwner->OnBeforeAutoFitColumn) FOwner->OnBeforeAutoFitColumn(this, Column, SmartAutoFitType, allowed);
  return allowed;
}

void TGTHeader::DoAfterAutoFitColumn(TColumnIndex Column) {
  if (FOwner->OnAfterAutoFitColumn) FOwner->OnAfterAutoFitColumn(this, Column);
}

void TGTHeader::AutoFitColumns(bool Animated, TSmartAutoFitType SmartAutoFitType, int RangeStartCol,
                               int RangeEndCol) {
  RangeStartCol = std::max(RangeStartCol, 0);
  RangeEndCol = RangeEndCol < 0 ? FColumns->Count() - 1 : std::min(RangeEndCol, FColumns->Count() - 1);
  if (RangeEndCol < RangeStartCol) return;
  FOwner->StartOperation(okAutoFitColumns);
  FDoingAutoFitColumns = true;
  auto finish = [this] {
    FOwner->EndOperation(okAutoFitColumns);
    FOwner->InvalidateTree();
    FDoingAutoFitColumns = false;
  };
  try {
    if (FOwner->OnBeforeAutoFitColumns) FOwner->OnBeforeAutoFitColumns(this, SmartAutoFitType);
    for (int position = RangeStartCol; position <= RangeEndCol; ++position) {
      const TColumnIndex index = FColumns->ColumnFromPosition(static_cast<TColumnPosition>(position));
      if (index < 0) continue;
      TGridTreeColumn& column = FColumns->Items(index);
      if (!column.Has(coResizable) || !column.Has(coVisible)) continue;
      if (!DoBeforeAutoFitColumn(index, SmartAutoFitType) || FOwner->OperationCanceled()) continue;
      const bool smart = SmartAutoFitType == smaAllColumns ||
                         (SmartAutoFitType == smaUseColumnOption && column.Has(coSmartResize));
      const int width = FOwner->GetMaxColumnWidth(index, smart);
      if (Animated)
        FColumns->AnimatedResize(index, width);
      else
        column.SetWidth(width);
      DoAfterAutoFitColumn(index);
    }
    if (FOwner->OnAfterAutoFitColumns) FOwner->OnAfterAutoFitColumns(this);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace veltrum::grid
