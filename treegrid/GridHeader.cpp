// The header's properties, sort state, main column, fixed-area limits and the width
// distribution over columns.
#include "treegrid/GridHeader.h"

#include "treegrid/BaseGridTree.h"
#include "treegrid/HeaderWidget.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace veltrum::grid {

// ---- TGTFixedAreaConstraints ----------------------------------------------------------

void TGTFixedAreaConstraints::Assign(const TGTFixedAreaConstraints& source) {
  FMaxHeightPercent = source.FMaxHeightPercent;
  FMaxWidthPercent = source.FMaxWidthPercent;
  FMinHeightPercent = source.FMinHeightPercent;
  FMinWidthPercent = source.FMinWidthPercent;
  Changed();
}

void TGTFixedAreaConstraints::SetMaxHeightPercent(std::uint8_t value) {
  value = std::min<std::uint8_t>(value, 100);
  if (value == FMaxHeightPercent) return;
  FMaxHeightPercent = value;
  if (value > 0 && value < FMinHeightPercent) FMinHeightPercent = value;
  Changed();
}

void TGTFixedAreaConstraints::SetMaxWidthPercent(std::uint8_t value) {
  value = std::min<std::uint8_t>(value, 100);
  if (value == FMaxWidthPercent) return;
  FMaxWidthPercent = value;
  if (value > 0 && value < FMinWidthPercent) FMinWidthPercent = value;
  Changed();
}

void TGTFixedAreaConstraints::SetMinHeightPercent(std::uint8_t value) {
  value = std::min<std::uint8_t>(value, 100);
  if (value == FMinHeightPercent) return;
  FMinHeightPercent = value;
  if (FMaxHeightPercent > 0 && value > FMaxHeightPercent) FMaxHeightPercent = value;
  Changed();
}

void TGTFixedAreaConstraints::SetMinWidthPercent(std::uint8_t value) {
  value = std::min<std::uint8_t>(value, 100);
  if (value == FMinWidthPercent) return;
  FMinWidthPercent = value;
  if (FMaxWidthPercent > 0 && value > FMaxWidthPercent) FMaxWidthPercent = value;
  Changed();
}

// ---- TGTHeader ----------------------------------------------------------------------------

TGTHeader::TGTHeader(TBaseGridTree* owner)
    : FOwner(owner), FColumns(std::make_unique<TGridTreeColumns>(this)), FFont(owner->font()) {
  FFixedAreaConstraints.OnChange = [this] { ConstraintsChanged(); };
}

TGTHeader::~TGTHeader() = default;

bool TGTHeader::TreeLoading() const { return FOwner->IsLoading(); }

void TGTHeader::SetAutoSizeIndex(TColumnIndex value) {
  if (FAutoSizeIndex == value) return;
  FAutoSizeIndex = value;
  if (Has(hoAutoResize)) FColumns->FitAutoSizeColumn(false);
}

void TGTHeader::SetBackground(TColor value) {
  if (FBackgroundColor == value) return;
  FBackgroundColor = value;
  Invalidate(nullptr);
}

void TGTHeader::SetDefaultHeight(int value) {
  value = std::clamp(value, FMinHeight, FMaxHeight);
  if (FHeight == FDefaultHeight) SetHeight(value);
  FDefaultHeight = value;
}

void TGTHeader::SetFont(const QFont& value) {
  FFont = value;
  FParentFont = false;
  HeaderFontChanged();
  Invalidate(nullptr);
}

void TGTHeader::SetFontColor(TColor value) {
  if (FFontColor == value) return;
  FFontColor = value;
  Invalidate(nullptr);
}

void TGTHeader::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TGTHeader::ParentFontChanged() {
  if (!FParentFont) return;
  FFont = FOwner->font();
  HeaderFontChanged();
}

void TGTHeader::SetHeight(int value) {
  if (!FOwner->HandleAllocated()) {
    FHeight = value;
    FStates |= hsNeedScaling;
    return;
  }
  const int total = FOwner->ClientHeight() + FHeight;
  const int maxH = total * FFixedAreaConstraints.MaxHeightPercent() / 100;
  const int minH = total * FFixedAreaConstraints.MinHeightPercent() / 100;
  const int lower = FFixedAreaConstraints.MaxHeightPercent() > 0 ? std::min(FMinHeight, maxH) : FMinHeight;
  const int upper = FFixedAreaConstraints.MinHeightPercent() > 0 ? std::max(FMaxHeight, minH) : FMaxHeight;
  value = std::min(std::max(value, lower), upper);
  if (FFixedAreaConstraints.MinHeightPercent() > 0) value = std::max(value, minH);
  if (FFixedAreaConstraints.MaxHeightPercent() > 0) value = std::min(value, maxH);
  if (value == FHeight) return;
  FHeight = value;
  if (!TreeLoading() && !(FStates & hsScaling)) RefreshHeaderArea();
  FOwner->InvalidateTree();
}

void TGTHeader::SetImages(const toolkit::TCustomImageList* value) {
  if (FImages.Set(value)) ImagesChanged();
}

void TGTHeader::ImagesChanged() {
  if (!TreeLoading()) Invalidate(nullptr);
}

void TGTHeader::SetMainColumn(TColumnIndex value) {
  if (TreeLoading()) {
    FMainColumn = value;
    return;
  }
  value = std::min(std::max(value, 0), FColumns->Count() - 1);
  if (value == FMainColumn) return;
  FMainColumn = value;
  FOwner->MainColumnChanged();
  if (!(FOwner->TreeOptionsBase().SelectionOptions() & toExtendedFocus)) FOwner->FFocusedColumn = FMainColumn;
  FOwner->InvalidateTree();
}

void TGTHeader::ValidateMainColumn() {
  const int count = FColumns->Count();
  if (count == 0) return;
  if (FMainColumn < 0)
    SetMainColumn(0);
  else if (FMainColumn >= count)
    SetMainColumn(count - 1);
  if (FMainColumn >= 0 && !FColumns->Items(FMainColumn).Has(coVisible)) {
    const TColumnIndex first = FColumns->GetFirstVisibleColumn();
    if (first >= 0) SetMainColumn(first);
  }
}

void TGTHeader::SetMaxHeight(int value) {
  FMaxHeight = std::max(value, FMinHeight);
  SetHeight(FHeight);
}

void TGTHeader::SetMinHeight(int value) {
  FMinHeight = std::min(std::max(value, 0), FMaxHeight);
  SetHeight(FHeight);
}

void TGTHeader::SetOptions(TGTHeaderOptions value) {
  const TGTHeaderOptions changed = FOptions ^ value;
  FOptions = value;
  if ((changed & hoAutoResize) && FColumns->Count() > 0) {
    FColumns->FitAutoSizeColumn(false);
    if (FOwner->HandleAllocated()) {
      FOwner->UpdateHorizontalScrollBar(false);
      if (value & hoAutoResize) FOwner->InvalidateTree();
    }
  }
  if (TreeLoading() || !FOwner->HandleAllocated()) return;
  if (changed & hoVisible) RefreshHeaderArea();
  Invalidate(nullptr);
  FOwner->InvalidateTree();
}

void TGTHeader::SetSortColumn(TColumnIndex value) {
  if (TreeLoading())
    FSortColumn = value;
  else
    SetSortColumnAndDirection(value, FSortDirection);
}

void TGTHeader::SetSortColumnAndDirection(TColumnIndex Column, TSortDirection Direction) {
  Column = std::min(std::max(Column, NoColumn), FColumns->Count() - 1);
  if (Column == FSortColumn) return;
  if (FColumns->IsValidColumn(FSortColumn)) Invalidate(&FColumns->Items(FSortColumn));
  FSortColumn = Column;
  FSortDirection = Direction;
  if (FColumns->IsValidColumn(FSortColumn)) Invalidate(&FColumns->Items(FSortColumn));
  if (((FOwner->TreeOptionsBase().AutoOptions() & toAutoSort) || Has(hoHeaderClickAutoSort)) &&
      FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TGTHeader::SetSortDirection(TSortDirection value) {
  if (value == FSortDirection) return;
  FSortDirection = value;
  Invalidate(nullptr);
  if (((FOwner->TreeOptionsBase().AutoOptions() & toAutoSort) || Has(hoHeaderClickAutoSort)) &&
      FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TGTHeader::SetStyle(TGTHeaderStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  if (!TreeLoading()) Invalidate(nullptr);
}

TColumnIndex TGTHeader::RestoreSelectionColumnIndex() const {
  return FRestoreSelectionColumnIndex < 0 ? MainColumn() : FRestoreSelectionColumnIndex;
}

bool TGTHeader::AllowFocus(TColumnIndex ColumnIndex) const {
  return FColumns->IsValidColumn(ColumnIndex) && FColumns->Items(ColumnIndex).Has(coAllowFocus);
}

// The header's area changes with the frame of the window it is part of, and the frame is
// drawn anew with it.
void TGTHeader::RefreshHeaderArea() {
  if (!FOwner->HandleAllocated()) return;
  FOwner->ComputeHeaderRect();
  FOwner->ApplyWindowStyle();
  Invalidate(nullptr);
}

void TGTHeader::FitHeightToFont() {
  if (!(FOwner->TreeOptionsBase().AutoOptions() & toAutoChangeScale)) return;
  int spacing = 0;
  for (int i = 0; i < FColumns->Count(); ++i) spacing = std::max(spacing, FColumns->Items(i).Spacing());
  const int textHeight = QFontMetrics(FFont).boundingRect(QStringLiteral("Q")).height();
  // A spacing read from a stream may be anything: the sum is taken wide and bounded.
  const std::int64_t needed = std::int64_t{spacing} + spacing / 2 + textHeight;
  SetHeight(static_cast<int>(std::clamp<std::int64_t>(needed, FHeight, std::numeric_limits<int>::max())));
}

void TGTHeader::StyleChanged() { FitHeightToFont(); }

void TGTHeader::ScaleHeader(int M, int D) {
  SetHeight(static_cast<int>(static_cast<std::int64_t>(FHeight) * M / D));
  if (!FParentFont) FFont.setPixelSize(static_cast<int>(static_cast<std::int64_t>(QFontInfo(FFont).pixelSize()) * M / D));
  for (int i = 0; i < FColumns->Count(); ++i) {
    TGridTreeColumn& column = FColumns->Items(i);
    column.SetWidth(static_cast<int>(static_cast<std::int64_t>(column.Width()) * M / D));
  }
  FitHeightToFont();
}

void TGTHeader::ConstraintsChanged() {
  if (FOwner->HandleAllocated())
    ApplyFixedAreaConstraints();
  else
    FStates |= hsNeedScaling;
}

void TGTHeader::ApplyFixedAreaConstraints() {
  if (TreeLoading() || FOwner->FDestroying || (FStates & hsLoading) || !FOwner->HandleAllocated()) return;
  FStates |= hsScaling;
  SetHeight(FHeight);
  RefreshHeaderArea();
  const auto& c = FFixedAreaConstraints;
  if (c.MaxHeightPercent() || c.MaxWidthPercent() || c.MinHeightPercent() || c.MinWidthPercent()) {
    for (int i = 0; i < FColumns->Count(); ++i) {
      TGridTreeColumn& column = FColumns->Items(i);
      if (column.Has(coVisible) && column.Has(coFixed) && column.FWidth < column.FMinWidth)
        column.FWidth = column.FMinWidth;
    }
    const int fixedWidth = FColumns->GetVisibleFixedWidth();
    const int clientWidth = FOwner->ClientWidth();
    const int minW = clientWidth * c.MinWidthPercent() / 100;
    const int maxW = clientWidth * c.MaxWidthPercent() / 100;
    if (c.MaxWidthPercent() > 0 && fixedWidth > maxW)
      ResizeColumns(maxW - fixedWidth, 0, FColumns->Count() - 1, coVisible | coFixed);
    else if (c.MinWidthPercent() > 0 && fixedWidth < minW)
      ResizeColumns(minW - fixedWidth, 0, FColumns->Count() - 1, coVisible | coFixed);
    FColumns->RecalcPositions(false);
  }
  FStates &= ~(hsScaling | hsNeedScaling);
}

void TGTHeader::Invalidate(const TGridTreeColumn* Column, bool ExpandToBorder, bool UpdateNowFlag) {
  if (!Has(hoVisible) || !FOwner->HandleAllocated() || !FOwner->FHeaderWidget) return;
  QWidget* widget = FOwner->FHeaderWidget;
  QRect R = widget->rect();
  if (Column) {
    int left = Column->FLeft, right = left + Column->FWidth;
    if (!(Column->Has(coFixed) && Column->Has(coVisible))) {
      left -= FOwner->EffectiveOffsetX();
      right -= FOwner->EffectiveOffsetX();
    }
    if (FOwner->UseRightToLeftAlignment()) {
      const int shift = FOwner->ComputeRightToLeftOffset(false);
      left += shift;
      right += shift;
    }
    if (ExpandToBorder) {
      if (Has(hoFullRepaintOnResize)) {
        left = 0;
        right = widget->width();
      } else if (FOwner->UseRightToLeftAlignment()) {
        left = 0;
      } else {
        right = widget->width();
      }
    }
    R = RectFromEdges(left, 0, right, widget->height());
  }
  if (UpdateNowFlag)
    widget->repaint(R);
  else
    widget->update(R);
}

bool TGTHeader::InHeader(QPoint P) const {
  if (!Has(hoVisible)) return false;
  return P.x() >= 0 && P.x() < FOwner->ClientWidth() && P.y() >= -FHeight && P.y() < 0;
}

bool TGTHeader::InHeaderSplitterArea(QPoint P) const {
  if (P.y() < -2 || P.y() > 2 || !Has(hoVisible)) return false;
  return P.x() >= 0 && P.x() < FOwner->ClientWidth();
}

void TGTHeader::Assign(const TGTHeader& source) {
  SetAutoSizeIndex(source.FAutoSizeIndex);
  SetBackground(source.FBackgroundColor);
  FColumns->Assign(*source.FColumns);
  SetFont(source.FFont);
  FFixedAreaConstraints.Assign(source.FFixedAreaConstraints);
  SetHeight(source.FHeight);
  SetImages(source.Images());
  SetMainColumn(source.MainColumn());
  SetOptions(source.FOptions);
  SetParentFont(source.FParentFont);
  FPopupMenu = source.FPopupMenu;
  SetSortColumn(source.FSortColumn);
  SetSortDirection(source.FSortDirection);
  SetStyle(source.FStyle);
  ApplyFixedAreaConstraints();
}

}  // namespace veltrum::grid
