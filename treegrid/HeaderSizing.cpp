// Spreading width changes over columns: ResizeColumns, restoring widths, spring
// columns and fitting columns to their content.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace veltrum::grid {

namespace {

// One ResizeColumns run: the columns of the range with their widths when it began
// and their limits (MaxWidth growing, MinWidth shrinking).
class ColumnResizer {
 public:
  ColumnResizer(TGridTreeColumns& columns, TColumnIndex first, TColumnIndex last, TGTColumnOptions options,
                bool growing)
      : options_(options), growing_(growing), sign_(growing ? 1 : -1) {
    for (TColumnIndex i = first; i <= last; ++i) {
      TGridTreeColumn& column = columns.Items(i);
      entries_.push_back({&column, column.Width(), growing ? column.MaxWidth() : column.MinWidth()});
    }
  }

  // Spreads `amount` pixels; returns how many moved.
  int Distribute(int amount, bool scaling) {
    int rest = amount;
    while (rest > 0) {
      const int restBefore = rest;
      int space = 0, count = 0;
      Measure(space, count);
      // Shrinking under scaling: lower the widest matching column's limit by a tenth.
      while (space < amount && scaling && !growing_ && LowerWidestLimit()) Measure(space, count);
      if (count == 0) break;
      rest = std::min(rest, space);
      const int each = rest / count;
      const int remainder = rest % count;
      if (each > 0)
        for (auto& e : entries_)
          if (Matches(e) && Changeable(e)) rest -= Apply(e, each);
      rest -= SpreadRemainder(std::min(remainder, rest));
      if (rest == restBefore) break;  // nothing could move: limits reached
    }
    return amount - rest;
  }

  // Sets the final widths through the setter; returns the total change.
  int Commit() {
    int result = 0;
    for (auto& e : entries_) {
      if (!Matches(e)) continue;
      const int newWidth = e.column->Width();
      result += newWidth - e.recordedWidth;
      SetRawWidth(e, e.recordedWidth);
      e.column->SetWidth(newWidth);
    }
    return result;
  }

 private:
  struct Entry {
    TGridTreeColumn* column;
    int recordedWidth;
    int limit;
  };

  bool Matches(const Entry& e) const { return (e.column->Options() & options_) == options_; }
  bool Changeable(const Entry& e) const {
    return growing_ ? e.column->Width() < e.limit : e.column->Width() > e.limit;
  }
  static void SetRawWidth(Entry& e, int width);
  int Apply(Entry& e, int amount) {
    const int target = e.column->Width() + sign_ * amount;
    const int clipped = growing_ ? std::min(target, e.limit) : std::max(target, e.limit);
    const int applied = std::abs(clipped - e.column->Width());
    SetRawWidth(e, clipped);
    return applied;
  }
  void Measure(int& space, int& count) const {
    space = count = 0;
    for (const auto& e : entries_)
      if (Matches(e) && Changeable(e)) {
        ++count;
        space += growing_ ? e.column->MaxWidth() - e.column->Width() : e.column->Width() - e.limit;
      }
  }
  bool LowerWidestLimit() {
    Entry* widest = nullptr;
    for (auto& e : entries_)
      if (Matches(e) && (!widest || e.column->Width() > widest->column->Width())) widest = &e;
    if (!widest || widest->limit <= 10) return false;
    widest->limit -= widest->column->Width() / 10;
    return true;
  }
  // Remainder pixels go one by one to columns that have not had their bonus pixel,
  // walking from the range's start in the direction of the change; returns how many.
  int SpreadRemainder(int remainder);

  TGTColumnOptions options_;
  bool growing_;
  int sign_;
  std::vector<Entry> entries_;
};

}  // namespace

// The collection lets the header write widths without the setter's side effects.
void ColumnResizer::SetRawWidth(Entry& e, int width) { TGTHeader::SetColumnWidthRaw(*e.column, width); }

int ColumnResizer::SpreadRemainder(int remainder) {
  int spread = 0;
  std::size_t index = growing_ ? 0 : entries_.size() - 1;
  for (int idleRounds = 0; remainder > 0 && idleRounds < 2;) {
    Entry& e = entries_[index];
    if (Matches(e) && Changeable(e) && e.column->BonusPixel() != growing_) {
      const int applied = Apply(e, 1);
      remainder -= applied;
      spread += applied;
      TGTHeader::SetColumnBonusPixel(*e.column, growing_);
      idleRounds = 0;
    }
    const bool atEnd = growing_ ? index + 1 == entries_.size() : index == 0;
    if (!atEnd) {
      index = growing_ ? index + 1 : index - 1;
      continue;
    }
    for (auto& other : entries_)
      if (Matches(other)) TGTHeader::SetColumnBonusPixel(*other.column, !other.column->BonusPixel());
    index = growing_ ? 0 : entries_.size() - 1;
    ++idleRounds;
  }
  return spread;
}

int TGTHeader::ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                             TGTColumnOptions Options) {
  if (ChangeBy == 0) return 0;
  RangeStartCol = std::max(RangeStartCol, 0);
  RangeEndCol = std::min(RangeEndCol, FColumns->Count() - 1);
  if (RangeEndCol < RangeStartCol) return 0;
  ColumnResizer resizer(*FColumns, RangeStartCol, RangeEndCol, Options, ChangeBy > 0);
  resizer.Distribute(std::abs(ChangeBy), (FStates & hsScaling) != 0);
  // Through the setter, in state hsResizing: bonus pixels survive and no column fires
  // its own resize notification.
  FStates |= hsResizing;
  const int result = resizer.Commit();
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
