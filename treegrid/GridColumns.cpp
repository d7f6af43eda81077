// Column properties, the position array and the lookups over the collection.
#include "treegrid/GridColumns.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridTreeError.h"

#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <algorithm>
#include <cmath>

namespace veltrum::grid {

// ---- TGridTreeColumn ------------------------------------------------------------------

TGridTreeColumn::TGridTreeColumn(TGridTreeColumns* collection) : FOwner(collection) {
  FWidth = FLastWidth = collection->FDefaultWidth;
}

TGridTreeColumn::~TGridTreeColumn() = default;

TBaseGridTree* TGridTreeColumn::Tree() const { return FOwner->Tree(); }
TGTHeader* TGridTreeColumn::Header() const { return FOwner->FHeader; }

TColumnIndex TGridTreeColumn::Index() const {
  for (int i = 0; i < FOwner->Count(); ++i)
    if (FOwner->FItems[static_cast<std::size_t>(i)].get() == this) return i;
  return InvalidColumn;
}

QString TGridTreeColumn::DisplayName() const {
  for (QChar c : FText)
    if (c.unicode() > 0xFF) return QStringLiteral("Column %1").arg(Index());
  return FText;
}

void TGridTreeColumn::Changed() { FOwner->Update(this); }

void TGridTreeColumn::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed();
  Tree()->InvalidateTree();
}

void TGridTreeColumn::SetBiDiMode(TBiDiMode value) {
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  FOptions &= ~coParentBidiMode;
  Changed();
  Tree()->InvalidateTree();
}

TAlignment TGridTreeColumn::CaptionAlignment() const {
  return Has(coUseCaptionAlignment) ? FCaptionAlignment : FAlignment;
}

void TGridTreeColumn::SetCaptionAlignment(TAlignment value) {
  if (Has(coUseCaptionAlignment) && FCaptionAlignment == value) return;
  FCaptionAlignment = value;
  FOptions |= coUseCaptionAlignment;
  Header()->Invalidate(this);
}

void TGridTreeColumn::SetCheckBox(bool value) {
  if (FCheckBox == value) return;
  FCheckBox = value;
  Changed();
}

void TGridTreeColumn::SetCheckType(TCheckType value) {
  if (FCheckType == value) return;
  FCheckType = value;
  Changed();
}

void TGridTreeColumn::SetCheckState(TCheckState value) {
  if (FCheckState == value) return;
  FCheckState = value;
  Changed();
}

void TGridTreeColumn::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  FOptions &= ~(coParentColor | coStyleColor);
  Changed();
  Tree()->InvalidateTree();
}

void TGridTreeColumn::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed();
}

void TGridTreeColumn::SetLayout(TGTHeaderColumnLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Changed();
}

void TGridTreeColumn::SetMargin(int value) {
  if (value < 0) value = 4;
  if (FMargin == value) return;
  FMargin = value;
  Changed();
}

void TGridTreeColumn::SetMaxWidth(int value) {
  FMaxWidth = std::max(value, FMinWidth);
  SetWidth(FWidth);
}

void TGridTreeColumn::SetMinWidth(int value) {
  FMinWidth = std::min(std::max(value, 0), FMaxWidth);
  SetWidth(FWidth);
}

void TGridTreeColumn::SetSpacing(int value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Changed();
}

void TGridTreeColumn::SetStyle(TGridTreeColumnStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TGridTreeColumn::SetText(const QString& value) {
  if (FText == value) return;
  FText = value;
  FCaptionText.clear();
  Changed();
}

// The width limits: for a visible fixed column also the fixed area's constraints.
int TGridTreeColumn::LimitWidth(int V) const {
  if (!(Has(coVisible) && Has(coFixed))) return std::min(std::max(V, FMinWidth), FMaxWidth);
  int maxFixed = 0, minFixed = 0;
  for (const auto& column : FOwner->FItems) {
    if (!(column->Has(coVisible) && column->Has(coFixed))) continue;
    maxFixed += column->FMaxWidth;
    minFixed += column->FMinWidth;
  }
  const int FW = FOwner->GetVisibleFixedWidth();
  const int CW = Tree()->ClientWidth();
  const int P1 = Header()->FFixedAreaConstraints.MaxWidthPercent();
  const int P2 = Header()->FFixedAreaConstraints.MinWidthPercent();
  if (P1 > 0) minFixed = std::min(minFixed, CW * P1 / 100);
  if (P2 > 0) maxFixed = std::max(maxFixed, CW * P2 / 100);
  const int upper = std::min(maxFixed - FW + FWidth, FMaxWidth);
  const int lower = std::max(minFixed - FW + FWidth, FMinWidth);
  V = std::min(std::max(V, lower), upper);
  if (P2 > 0) V = std::max(V, CW * P2 / 100 - FW + FWidth);
  if (P1 > 0) V = std::min(V, CW * P1 / 100 - FW + FWidth);
  return V;
}

void TGridTreeColumn::SetWidth(int value) {
  TGTHeader* header = Header();
  if (!(header->FStates & hsScaling)) value = LimitWidth(value);
  if (value == FWidth) return;
  FLastWidth = FWidth;
  if (!(header->FStates & hsResizing)) FBonusPixel = false;
  const TColumnIndex index = Index();
  if (!(header->Has(hoAutoResize) && index == header->FAutoSizeIndex)) {
    FWidth = value;
    FOwner->RecalcPositions(false);
  }
  if (Tree()->IsLoading() || FOwner->FUpdateCount != 0) return;
  if (header->Has(hoAutoResize)) FOwner->FitAutoSizeColumn(false);
  Tree()->DoColumnResize(index);
}

void TGridTreeColumn::SetPosition(TColumnPosition value) {
  if (Tree()->IsLoading() || FOwner->FUpdateCount > 0) {
    FPosition = value;
    return;
  }
  const auto count = static_cast<TColumnPosition>(FOwner->Count());
  if (value >= count) value = count - 1;
  if (value == FPosition) return;
  FOwner->SyncPositionArrayLength();
  Tree()->CancelEditing();
  FOwner->MovePositionEntry(*this, value);
  Changed();
  if (FOwner->FUpdateCount == 0 && Tree()->HandleAllocated()) {
    // Every cell between the old and the new place moved, not only this column's.
    Header()->Invalidate(nullptr);
    Tree()->InvalidateTree();
  }
  // Keep the fixed area contiguous.
  TColumnIndex neighbour = InvalidColumn;
  if (Has(coFixed) && FPosition > 0)
    neighbour = FOwner->ColumnFromPosition(FPosition - 1);
  else
    neighbour = FOwner->ColumnFromPosition(FPosition + 1);
  if (neighbour >= 0) {
    const bool fixed = FOwner->Items(neighbour).Has(coFixed);
    SetOptions(fixed ? (FOptions | coFixed) : (FOptions & ~coFixed));
  }
}

void TGridTreeColumn::SetOptions(TGTColumnOptions value) {
  if (FOptions == value) return;
  const TGTColumnOptions cleared = FOptions & ~value;
  const TGTColumnOptions added = value & ~FOptions;
  FOptions = value;
  if (added & coParentBidiMode) ParentBiDiModeChanged();
  if (added & coParentColor) {
    FOptions |= coStyleColor;
    ParentColorChanged();
  }
  if (added & coAutoSpring) FSpringRest = 0;
  if (cleared & coVisible) Header()->ValidateMainColumn();
  if (((added | cleared) & coFixed) && Has(coVisible)) Header()->ApplyFixedAreaConstraints();
  Changed();
  TBaseGridTree* tree = Tree();
  if (tree->IsLoading()) return;
  if (((added | cleared) & coVisible || added & coParentColor) && FOwner->FUpdateCount == 0 &&
      tree->HandleAllocated()) {
    tree->InvalidateTree();
    if ((added | cleared) & coVisible) {
      Header()->Invalidate(nullptr);  // the cells right of it moved
      tree->DoColumnVisibilityChanged(Index(), (added & coVisible) != 0);
      tree->UpdateHorizontalScrollBar(false);
    }
  }
}

int TGridTreeColumn::Left() const {
  if (Has(coVisible) && Has(coFixed)) return FLeft;
  return FLeft - Tree()->EffectiveOffsetX();
}

QRect TGridTreeColumn::GetRect() const {
  const QRect& header = Tree()->HeaderRect();
  const int left = header.left() + FLeft;
  return RectFromEdges(left, header.top(), left + FWidth, BottomEdge(header));
}

bool TGridTreeColumn::TakesTreeBackground() const {
  return Has(coParentColor) || (Has(coStyleColor) && Tree()->ToolkitStyleEnabled());
}

TColor TGridTreeColumn::GetEffectiveColor() const {
  return TakesTreeBackground() ? Tree()->Colors().BackGroundColor() : FColor;
}

void TGridTreeColumn::ParentBiDiModeChanged() {
  if (!Has(coParentBidiMode)) return;
  const TBiDiMode mode = Tree()->BiDiMode();
  if (mode == FBiDiMode) return;
  FBiDiMode = mode;
  Changed();
}

void TGridTreeColumn::ParentColorChanged() {
  if (!Has(coParentColor)) return;
  const TColor colour = Tree()->Color();
  if (colour == FColor) return;
  FColor = colour;
  Changed();
}

void TGridTreeColumn::RestoreLastWidth() { FOwner->AnimatedResize(Index(), FLastWidth); }

void TGridTreeColumn::Assign(const TGridTreeColumn& source) {
  const TGTColumnOptions saved = FOptions;
  FOptions = 0;
  SetBiDiMode(source.FBiDiMode);
  SetImageIndex(source.FImageIndex);
  SetLayout(source.FLayout);
  SetMargin(source.FMargin);
  SetMaxWidth(source.FMaxWidth);
  SetMinWidth(source.FMinWidth);
  SetPosition(source.FPosition);
  SetSpacing(source.FSpacing);
  SetStyle(source.FStyle);
  SetText(source.FText);
  FHint = source.FHint;
  SetWidth(source.FWidth);
  SetAlignment(source.FAlignment);
  SetCaptionAlignment(source.CaptionAlignment());
  SetColor(source.FColor);
  FTag = source.FTag;
  FEditOptions = source.FEditOptions;
  FEditNextColumn = source.FEditNextColumn;
  FOptions = saved;
  SetOptions(source.FOptions);
  Changed();
}

bool TGridTreeColumn::Equals(const TGridTreeColumn& other) const {
  return FBiDiMode == other.FBiDiMode && FImageIndex == other.FImageIndex && FLayout == other.FLayout &&
         FMargin == other.FMargin && FMaxWidth == other.FMaxWidth && FMinWidth == other.FMinWidth &&
         FPosition == other.FPosition && FSpacing == other.FSpacing && FStyle == other.FStyle &&
         FText == other.FText && FHint == other.FHint && FWidth == other.FWidth &&
         FAlignment == other.FAlignment && CaptionAlignment() == other.CaptionAlignment() &&
         FColor == other.FColor && FTag == other.FTag && FOptions == other.FOptions;
}

// ---- TGridTreeColumns -------------------------------------------------------------------

TGridTreeColumns::TGridTreeColumns(TGTHeader* header) : FHeader(header) {}

TGridTreeColumns::~TGridTreeColumns() {
  FClearing = true;
  FItems.clear();
}

TBaseGridTree* TGridTreeColumns::Tree() const { return FHeader->FOwner; }
bool TGridTreeColumns::TreeLoading() const { return Tree()->IsLoading(); }

TGridTreeColumn& TGridTreeColumns::Items(TColumnIndex index) const {
  if (!IsValidColumn(index))
    RaiseTreeError(platform::Said("List index out of bounds (%1)").Text(std::to_string(index)), 0);
  return *FItems[static_cast<std::size_t>(index)];
}

TGridTreeColumn* TGridTreeColumns::Add() {
  FItems.push_back(std::make_unique<TGridTreeColumn>(this));
  TGridTreeColumn* column = FItems.back().get();
  column->ParentBiDiModeChanged();
  column->ParentColorChanged();
  column->FWidth = column->FLastWidth = FDefaultWidth;
  column->FPosition = static_cast<TColumnPosition>(Count() - 1);
  Update(nullptr);
  return column;
}

void TGridTreeColumns::Delete(TColumnIndex index) {
  TGridTreeColumn& column = Items(index);
  ItemRemoved(column);
  FItems.erase(FItems.begin() + index);
  Update(nullptr);
}

// The fix-ups when a column leaves: positions of the others, the position array, and
// the header's indexes that pointed at or past it.
void TGridTreeColumns::ItemRemoved(TGridTreeColumn& item) {
  const TColumnIndex index = item.Index();
  for (auto& other : FItems)
    if (other.get() != &item && other->FPosition > item.FPosition) --other->FPosition;
  if (!TreeLoading() && Tree()->FFocusedColumn == index) Tree()->FFocusedColumn = NoColumn;
  if (FClearing) return;
  Tree()->CancelEditing();
  RemoveFromPositionArray(index);
  auto adjust = [index](TColumnIndex& value) {
    if (value == index)
      value = NoColumn;
    else if (value > index)
      --value;
  };
  adjust(FHoverIndex);
  adjust(FDownIndex);
  adjust(FTrackIndex);
  adjust(FClickIndex);
  adjust(FHeader->FAutoSizeIndex);
  if (FHeader->FMainColumn == index) {
    FHeader->FMainColumn = NoColumn;
    for (TColumnIndex i = 0; i < Count(); ++i)
      if (i != index) {
        FHeader->FMainColumn = i > index ? i - 1 : i;
        break;
      }
  } else if (FHeader->FMainColumn > index) {
    --FHeader->FMainColumn;
  }
  adjust(FHeader->FSortColumn);
}

void TGridTreeColumns::RemoveFromPositionArray(TColumnIndex index) {
  auto& array = FPositionToIndex;
  auto found = std::find(array.begin(), array.end(), index);
  if (found != array.end()) array.erase(found);
  for (auto& entry : array)
    if (entry > index) --entry;
}

void TGridTreeColumns::Clear() {
  FClearing = true;
  try {
    Tree()->CancelEditing();
    FHoverIndex = FDownIndex = FTrackIndex = FClickIndex = NoColumn;
    FCheckBoxHit = false;
    if (!(FHeader->FStates & hsLoading)) {
      FHeader->FAutoSizeIndex = NoColumn;
      FHeader->FMainColumn = NoColumn;
      FHeader->FSortColumn = NoColumn;
    }
    if (!TreeLoading()) Tree()->FFocusedColumn = NoColumn;
    FItems.clear();
    FPositionToIndex.clear();
  } catch (...) {
    FClearing = false;
    throw;
  }
  FClearing = false;
  Update(nullptr);
}

void TGridTreeColumns::Assign(const TGridTreeColumns& source) {
  BeginUpdate();
  FItems.clear();
  for (const auto& column : source.FItems) {
    FItems.push_back(std::make_unique<TGridTreeColumn>(this));
    FItems.back()->Assign(*column);
  }
  FUpdateCount = std::max(FUpdateCount - 1, 0);
  FPositionToIndex = source.FPositionToIndex;
  FNeedPositionsFix = false;
  RecalcPositions(true);
  Update(nullptr);
}

bool TGridTreeColumns::Equals(const TGridTreeColumns& other) const {
  if (Count() != other.Count() || FPositionToIndex != other.FPositionToIndex) return false;
  for (int i = 0; i < Count(); ++i)
    if (!FItems[static_cast<std::size_t>(i)]->Equals(*other.FItems[static_cast<std::size_t>(i)])) return false;
  return true;
}

void TGridTreeColumns::EndUpdate() {
  SyncPositionArrayLength();
  RebuildPositionArray();
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Update(nullptr);
}

void TGridTreeColumns::Update(TGridTreeColumn* item) {
  SyncPositionArrayLength();
  if (TreeLoading())
    FNeedPositionsFix = true;
  else
    RecalcPositions(false);
  if (Count() > 0 && FHeader->FMainColumn < 0) FHeader->FMainColumn = 0;
  if (TreeLoading() || (FHeader->FStates & hsLoading)) return;
  if (FUpdateCount > 0) return;
  if (FHeader->Has(hoAutoResize)) FitAutoSizeColumn(false);
  TBaseGridTree* tree = Tree();
  if (item) {
    FHeader->Invalidate(item);
  } else if (tree->HandleAllocated()) {
    tree->UpdateHorizontalScrollBar(false);
    FHeader->Invalidate(nullptr);
    tree->InvalidateTree();
  }
}

void TGridTreeColumns::SyncPositionArrayLength() {
  const auto count = static_cast<std::size_t>(Count());
  auto& array = FPositionToIndex;
  if (array.size() == count) return;
  if (array.size() < count) {
    for (std::size_t p = array.size(); p < count; ++p) array.push_back(static_cast<TColumnIndex>(p));
    return;
  }
  array.resize(count);
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& entry : array)
      if (entry >= static_cast<TColumnIndex>(count)) {
        --entry;
        changed = true;
      }
  }
}

void TGridTreeColumns::RecalcPositions(bool Force) {
  if (Tree()->FDestroying || FNeedPositionsFix || (!Force && FUpdateCount != 0)) return;
  int sum = 0;
  for (std::size_t p = 0; p < FPositionToIndex.size(); ++p) {
    const TColumnIndex index = FPositionToIndex[p];
    if (!IsValidColumn(index)) continue;
    TGridTreeColumn& column = *FItems[static_cast<std::size_t>(index)];
    column.FPosition = static_cast<TColumnPosition>(p);
    column.FLeft = sum;
    if (column.Has(coVisible)) sum += column.FWidth;
  }
  Tree()->UpdateHorizontalScrollBar(false);
}

void TGridTreeColumns::RebuildPositionArray() {
  SyncPositionArrayLength();
  for (int i = 0; i < Count(); ++i) {
    const TColumnPosition p = FItems[static_cast<std::size_t>(i)]->FPosition;
    if (p < FPositionToIndex.size()) FPositionToIndex[p] = i;
  }
  FNeedPositionsFix = false;
  RecalcPositions(true);
}

void TGridTreeColumns::ArrangePositions(bool Reversed) {
  SyncPositionArrayLength();
  const int count = Count();
  for (int p = 0; p < count; ++p) FPositionToIndex[static_cast<std::size_t>(p)] = Reversed ? count - 1 - p : p;
  RecalcPositions(true);
}

void TGridTreeColumns::MovePositionEntry(TGridTreeColumn& column, TColumnPosition P) {
  const TColumnPosition old = column.FPosition;
  auto& array = FPositionToIndex;
  if (old < P) {
    for (TColumnPosition i = old; i < P; ++i) array[i] = array[i + 1];
  } else {
    for (TColumnPosition i = old; i > P; --i) array[i] = array[i - 1];
  }
  array[P] = column.Index();
}

void TGridTreeColumns::FitAutoSizeColumn(bool Force) {
  if (Count() == 0) return;
  TColumnIndex autoIndex = FHeader->FAutoSizeIndex;
  if (autoIndex < 0 || autoIndex >= Count()) autoIndex = Count() - 1;
  TBaseGridTree* tree = Tree();
  int available = tree->HandleAllocated() ? tree->ClientWidth() : tree->width();
  for (int i = 0; i < Count(); ++i)
    if (i != autoIndex && FItems[static_cast<std::size_t>(i)]->Has(coVisible))
      available -= FItems[static_cast<std::size_t>(i)]->FWidth;
  TGridTreeColumn& column = *FItems[static_cast<std::size_t>(autoIndex)];
  available = std::max(std::min(available, column.FMaxWidth), column.FMinWidth);
  if (!Force && available == column.FWidth) return;
  column.FWidth = available;
  RecalcPositions(false);
  const bool wrap = tree->UpdateCount() == 0;
  if (wrap) tree->DoUpdating(usBegin);
  tree->DoColumnResize(autoIndex);
  if (wrap) tree->DoUpdating(usEnd);
}

void TGridTreeColumns::AnimatedResize(TColumnIndex Column, int NewWidth) {
  if (!IsValidColumn(Column)) return;
  TGridTreeColumn& column = Items(Column);
  NewWidth = std::min(std::max(NewWidth, column.FMinWidth), column.FMaxWidth);
  if (NewWidth == column.FWidth) return;
  if (!FHeader->Has(hoDisableAnimatedResize) && !column.Has(coDisableAnimatedResize))
    Tree()->AnimateColumnEdge(column.Left() + column.FWidth, NewWidth - column.FWidth);
  column.SetWidth(NewWidth);
}

// ---- Lookups -----------------------------------------------------------------------------

TColumnIndex TGridTreeColumns::ColumnFromPosition(QPoint P, bool Relative) const {
  TBaseGridTree* tree = Tree();
  if (P.x() < 0 || P.y() < 0 || P.y() > tree->height()) return InvalidColumn;
  int sum = 0;
  if (Relative && P.x() >= GetVisibleFixedWidth()) sum = -tree->EffectiveOffsetX();
  if (tree->UseRightToLeftAlignment()) sum += tree->ComputeRightToLeftOffset(false);
  for (TColumnIndex index : FPositionToIndex) {
    const TGridTreeColumn& column = *FItems[static_cast<std::size_t>(index)];
    if (!column.Has(coVisible)) continue;
    sum += column.FWidth;
    if (P.x() < sum) return index;
  }
  return InvalidColumn;
}

TColumnIndex TGridTreeColumns::ColumnFromPosition(TColumnPosition PositionIndex) const {
  if (PositionIndex >= FPositionToIndex.size()) return NoColumn;
  return FPositionToIndex[PositionIndex];
}

TColumnIndex TGridTreeColumns::ColumnAndBoundsAt(QPoint P, int& Left, int& Right, bool Relative) const {
  TBaseGridTree* tree = Tree();
  Left = 0;
  if (Relative && P.x() >= GetVisibleFixedWidth()) Left = -tree->EffectiveOffsetX();
  if (tree->UseRightToLeftAlignment()) Left += tree->ComputeRightToLeftOffset(false);
  bool first = true;
  for (TColumnIndex index : FPositionToIndex) {
    const TGridTreeColumn& column = *FItems[static_cast<std::size_t>(index)];
    if (!column.Has(coVisible)) continue;
    Right = Left + column.FWidth;
    if (first && P.x() < Left) return InvalidColumn;
    first = false;
    if (P.x() < Right) return index;
    Left = Right;
  }
  return InvalidColumn;
}

void TGridTreeColumns::GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const {
  if (Column < 0) {
    Left = 0;
    Right = Tree()->ClientWidth();
    return;
  }
  const TGridTreeColumn& column = Items(Column);
  Left = column.Left();
  Right = Left + column.FWidth;
  if (Tree()->UseRightToLeftAlignment()) {
    const int shift = Tree()->ComputeRightToLeftOffset(false);
    Left += shift;
    Right += shift;
  }
}

TColumnIndex TGridTreeColumns::GetFirstColumn() const {
  return FPositionToIndex.empty() ? InvalidColumn : FPositionToIndex.front();
}

TColumnIndex TGridTreeColumns::GetNextColumn(TColumnIndex Column) const {
  if (!IsValidColumn(Column)) return InvalidColumn;
  const TColumnPosition p = Items(Column).FPosition + 1;
  return p < FPositionToIndex.size() ? FPositionToIndex[p] : InvalidColumn;
}

TColumnIndex TGridTreeColumns::GetPreviousColumn(TColumnIndex Column) const {
  if (!IsValidColumn(Column)) return InvalidColumn;
  const TColumnPosition p = Items(Column).FPosition;
  return p > 0 && p - 1 < FPositionToIndex.size() ? FPositionToIndex[p - 1] : InvalidColumn;
}

TColumnIndex TGridTreeColumns::GetFirstVisibleColumn(bool ConsiderAllowFocus) const {
  if (FUpdateCount > 0 || TreeLoading()) return InvalidColumn;
  for (TColumnIndex index : FPositionToIndex) {
    const TGridTreeColumn& column = *FItems[static_cast<std::size_t>(index)];
    if (column.Has(coVisible) && (!ConsiderAllowFocus || column.Has(coAllowFocus))) return index;
  }
  return InvalidColumn;
}

TColumnIndex TGridTreeColumns::GetLastVisibleColumn(bool ConsiderAllowFocus) const {
  if (FUpdateCount > 0 || TreeLoading()) return InvalidColumn;
  for (auto it = FPositionToIndex.rbegin(); it != FPositionToIndex.rend(); ++it) {
    const TGridTreeColumn& column = *FItems[static_cast<std::size_t>(*it)];
    if (column.Has(coVisible) && (!ConsiderAllowFocus || column.Has(coAllowFocus))) return *it;
  }
  return InvalidColumn;
}

TColumnIndex TGridTreeColumns::GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  for (Column = GetNextColumn(Column); Column != InvalidColumn; Column = GetNextColumn(Column)) {
    const TGridTreeColumn& column = Items(Column);
    if (column.Has(coVisible) && (!ConsiderAllowFocus || column.Has(coAllowFocus))) return Column;
  }
  return InvalidColumn;
}

TColumnIndex TGridTreeColumns::GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  for (Column = GetPreviousColumn(Column); Column != InvalidColumn; Column = GetPreviousColumn(Column)) {
    const TGridTreeColumn& column = Items(Column);
    if (column.Has(coVisible) && (!ConsiderAllowFocus || column.Has(coAllowFocus))) return Column;
  }
  return InvalidColumn;
}

TColumnsArray TGridTreeColumns::GetVisibleColumns() const {
  TColumnsArray result;
  for (TColumnIndex index : FPositionToIndex)
    if (FItems[static_cast<std::size_t>(index)]->Has(coVisible))
      result.push_back(FItems[static_cast<std::size_t>(index)].get());
  return result;
}

int TGridTreeColumns::GetVisibleFixedWidth() const {
  int width = 0;
  for (const auto& column : FItems)
    if (column->Has(coVisible) && column->Has(coFixed)) width += column->FWidth;
  return width;
}

int TGridTreeColumns::GetScrollWidth() const {
  int sum = 0, count = 0;
  for (const auto& column : FItems)
    if (column->Has(coVisible) && !column->Has(coFixed)) {
      sum += column->FWidth;
      ++count;
    }
  if (count == 0) return Tree()->Indent();
  return static_cast<int>(std::lround(static_cast<double>(sum) / count));
}

int TGridTreeColumns::TotalWidth() const {
  if (FPositionToIndex.empty()) return 0;
  TColumnIndex last = FPositionToIndex.back();
  if (!FItems[static_cast<std::size_t>(last)]->Has(coVisible)) last = GetPreviousVisibleColumn(last);
  if (last < 0) return 0;
  const TGridTreeColumn& column = *FItems[static_cast<std::size_t>(last)];
  return column.FLeft + column.FWidth;
}

}  // namespace veltrum::grid
