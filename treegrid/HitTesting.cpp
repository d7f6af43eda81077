// Node geometry: element offsets inside a cell, display rectangles, the node at a
// point and the zone of a row a point hits, the widest content of a column, and
// invalidating parts of the window.
//
// Rows have no stored positions. A row's top is found through the subtree heights
// (TotalHeight): a node's top is the sum over its ancestors of the heights of their
// earlier visible siblings, and the node at a height is found by descending through
// the blocks that contain it, so neither walks every row above.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/HeaderWidget.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>

namespace veltrum::grid {

// ---- Vertical places -------------------------------------------------------------------

std::int64_t TBaseGridTree::AbsoluteTop(PGridNode Node) {
  if ((FStates & tsUseCache) && FullyVisible(Node) && !IsEffectivelyFiltered(Node)) {
    std::uint32_t entryTop = 0;
    PGridNode run = FindCacheEntryForNode(Node, entryTop);
    std::int64_t top = entryTop;
    for (; run && run != Node; run = GetNextVisibleNoInit(run, true)) top += OwnRowHeight(run);
    if (run == Node) return top;
  }
  const bool above = Has(toChildrenAbove);
  std::int64_t top = above ? static_cast<std::int64_t>(Node->TotalHeight) - OwnRowHeight(Node) : 0;
  for (PGridNode run = Node; run != FRoot; run = run->Parent) {
    for (PGridNode sibling = run->PrevSibling; sibling; sibling = sibling->PrevSibling)
      if (sibling->Has(vsVisible)) top += sibling->TotalHeight;
    if (run->Parent != FRoot && !above) top += OwnRowHeight(run->Parent);
  }
  return top;
}

// From a visible row at Top, the row that holds position Y: row by row.
PGridNode TBaseGridTree::WalkRowsTo(PGridNode Node, std::int64_t Y, std::int64_t& Top) const {
  for (; Node; Node = GetNextVisibleNoInit(Node, true)) {
    const std::int64_t own = OwnRowHeight(Node);
    if (Y < Top + own) return Node;
    Top += own;
  }
  return nullptr;
}

// The same, stepping over whole subtrees that end above Y (children below parents).
PGridNode TBaseGridTree::SkipRowsTo(PGridNode Node, std::int64_t Y, std::int64_t& Top) const {
  while (Node) {
    const std::int64_t own = OwnRowHeight(Node);
    if (Y < Top + own) return Node;
    if (Node->Has(vsExpanded) && Y < Top + static_cast<std::int64_t>(Node->TotalHeight)) {
      Top += own;
      PGridNode child = Node->FirstChild;
      while (child && !child->Has(vsVisible)) child = child->NextSibling;
      Node = child;
      continue;
    }
    Top += Node->TotalHeight;
    PGridNode next = nullptr;
    for (PGridNode run = Node; run && run != FRoot && !next; run = run->Parent) {
      next = run->NextSibling;
      while (next && !next->Has(vsVisible)) next = next->NextSibling;
    }
    Node = next;
  }
  return nullptr;
}

PGridNode TBaseGridTree::GetNodeAt(int /*X*/, int Y, bool Relative, int& NodeTop) {
  std::int64_t y = std::max(Y, 0);
  if (Relative) y -= FOffsetY;
  if (FStates & tsUseCache) {
    std::uint32_t entryTop = 0;
    PGridNode run = y >= 0 ? FindCacheEntryForPosition(static_cast<std::uint32_t>(y), entryTop) : nullptr;
    if (run) {
      std::int64_t top = entryTop;
      run = Has(toChildrenAbove) ? WalkRowsTo(run, y, top) : SkipRowsTo(run, y, top);
      if (run) NodeTop = static_cast<int>(top + (Relative ? FOffsetY : 0));
      return run;
    }
  }
  const bool above = Has(toChildrenAbove);
  PGridNode parent = FRoot;
  std::int64_t top = 0;
  for (;;) {
    PGridNode child = parent->FirstChild;
    for (; child; child = child->NextSibling) {
      if (!child->Has(vsVisible)) continue;
      const std::int64_t height = child->TotalHeight;
      if (y < top + height) break;
      top += height;
    }
    if (!child) return nullptr;
    const std::int64_t own = OwnRowHeight(child);
    const std::int64_t childrenHeight = static_cast<std::int64_t>(child->TotalHeight) - own;
    const bool inOwnRow = above ? y >= top + childrenHeight : y < top + own;
    if (inOwnRow) {
      if (above) top += childrenHeight;
      NodeTop = static_cast<int>(top + (Relative ? FOffsetY : 0));
      return child;
    }
    if (!above) top += own;
    parent = child;
  }
}

PGridNode TBaseGridTree::GetNodeAt(int X, int Y) {
  int dummy = 0;
  return GetNodeAt(X, Y, true, dummy);
}

PGridNode TBaseGridTree::TopNode() { return GetNodeAt(0, 0); }

PGridNode TBaseGridTree::BottomNode() { return GetNodeAt(0, ClientHeight() - 1); }

void TBaseGridTree::SetTopNode(PGridNode Node) {
  if (!Node) return;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (!run->Has(vsExpanded)) ToggleNode(run);
  const QRect R = GetDisplayRect(Node, FHeader->MainColumn(), true);
  SetOffsetY(FOffsetY - R.top());
}

void TBaseGridTree::SetBottomNode(PGridNode Node) {
  if (!Node) return;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (!run->Has(vsExpanded)) ToggleNode(run);
  const QRect R = GetDisplayRect(Node, FHeader->MainColumn(), true);
  ApplyOffsets(QPoint(FOffsetX, ClientHeight() + FOffsetY - R.top() - static_cast<int>(NodeHeight(Node))),
               ouRepaintScrollBars | ouUpdateScrollBars);
}

// ---- Horizontal places ------------------------------------------------------------------

QSize TBaseGridTree::GetNodeImageSize(PGridNode Node, TGTImageKind Kind, TColumnIndex Column,
                                      bool IncludePadding) {
  InitIfNeeded(Node);
  bool ghosted = false;
  int index = -1;
  const toolkit::TCustomImageList* list = DoGetImageIndex(Node, Kind, Column, ghosted, index);
  if (index < 0 || !list) return {0, 0};
  return {list->Width() + (IncludePadding ? ScaledPixels(2) : 0), list->Height()};
}

bool TBaseGridTree::HasNodeImage(PGridNode Node, TGTImageKind Kind, TColumnIndex Column) {
  InitIfNeeded(Node);
  bool ghosted = false;
  int index = -1;
  DoGetImageIndex(Node, Kind, Column, ghosted, index);
  return index >= 0;
}

bool TBaseGridTree::IsCellEmpty(PGridNode Node, TColumnIndex Column) {
  bool empty = true;
  if (OnGetCellIsEmpty) OnGetCellIsEmpty(this, Node, Column, empty);
  return empty;
}

bool TBaseGridTree::IsSpannedCell(PGridNode Node, TColumnIndex Column) {
  return Node && HasAuto(toAutoSpanColumns) && Column != FHeader->MainColumn() && IsCellEmpty(Node, Column);
}

int TBaseGridTree::EmptyCellsWidthAfter(PGridNode Node, TColumnIndex Column) {
  const TGridTreeColumns& columns = FHeader->Columns();
  int width = 0;
  for (TColumnIndex next = columns.GetNextVisibleColumn(Column); next >= 0 && IsCellEmpty(Node, next);
       next = columns.GetNextVisibleColumn(next))
    width += columns.Items(next).Width();
  return width;
}

namespace {

int IndentLevels(bool fixedIndent, bool showRoot, std::uint32_t level) {
  if (fixedIndent) return 1;
  return static_cast<int>(showRoot ? level + 1 : level);
}

}  // namespace

void TBaseGridTree::GetOffsets(PGridNode Node, TGTOffsets& Offsets, TGTElement StopAtElement,
                               TColumnIndex Column) {
  if (Column < 0) Column = FHeader->MainColumn();
  const bool mainColumn = Column == FHeader->MainColumn();
  Offsets[ofsMargin] = FMargin;
  if (StopAtElement == ofsMargin) return;
  Offsets[ofsCheckBox] = FMargin + FImagesMargin;
  if (mainColumn) {
    const int levels = IndentLevels(Has(toFixedIndent), Has(toShowRoot), GetNodeLevel(Node));
    Offsets[ofsCheckBox] += FIndent * levels;
    const int W = FButtonImages[0].width();
    Offsets[ofsToggleButton] = Offsets[ofsCheckBox] - FImagesMargin - (FIndent - W) / 2 - W + 1;
  }
  if (StopAtElement <= ofsCheckBox) return;
  Offsets[ofsStateImage] = Offsets[ofsCheckBox] + (mainColumn ? CheckImageWidth(Node) : 0);
  if (StopAtElement == ofsStateImage) return;
  Offsets[ofsImage] = Offsets[ofsStateImage] + GetNodeImageSize(Node, ikState, Column).width();
  if (StopAtElement == ofsImage) return;
  Offsets[ofsLabel] = Offsets[ofsImage] + GetNodeImageSize(Node, ikNormal, Column).width();
  Offsets[ofsText] = Offsets[ofsLabel] + FTextMargin - 1;
  if (StopAtElement <= ofsText) return;
  Offsets[ofsRightOfText] =
      Offsets[ofsText] + DoGetNodeWidth(Node, Column, nullptr) + DoGetNodeExtraWidth(Node, Column, nullptr);
  Offsets[ofsEndOfClientArea] = std::max(static_cast<int>(FRangeX), ClientWidth()) - FTextMargin;
}

int TBaseGridTree::GetOffset(TGTElement Element, PGridNode Node) {
  TGTOffsets offsets{};
  GetOffsets(Node, offsets, Element, NoColumn);
  return offsets[Element];
}

QRect TBaseGridTree::GetDisplayRect(PGridNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped,
                                    bool ApplyCellContentMargin) {
  if (!Node || Node == FRoot) return {};
  InitIfNeeded(Node);
  if (!FullyVisible(Node) || IsEffectivelyFiltered(Node)) return {};
  const int top = static_cast<int>(AbsoluteTop(Node));
  const int rowHeight = Node->NodeHeight;
  int left = 0, right = std::max(static_cast<int>(FRangeX), ClientWidth());
  TGridTreeColumns& columns = FHeader->Columns();
  const bool useColumn = Column >= 0 && columns.IsValidColumn(Column);
  if (!useColumn) {
    left -= FEffectiveOffsetX;
    right -= FEffectiveOffsetX;
  } else {
    columns.GetColumnBounds(Column, left, right);
    --right;
  }
  QRect R = RectFromEdges(left, top + FOffsetY, right, top + FOffsetY + rowHeight);
  if (!TextOnly) return R;
  TAlignment alignment = useColumn ? columns.Items(Column).Alignment() : FAlignment;
  const bool rtl = useColumn ? columns.Items(Column).UseRightToLeftReading() : UseRightToLeftReading();
  TGTOffsets offsets{};
  GetOffsets(Node, offsets, ofsLabel, Column);
  if (rtl) {
    R.setRight(R.right() - offsets[ofsLabel]);
    alignment = MirroredAlignment(alignment);
  } else {
    R.setLeft(R.left() + offsets[ofsLabel]);
  }
  const int textWidth = DoGetNodeWidth(Node, Column, nullptr);
  if (ApplyCellContentMargin) {
    const QPoint margin = DoGetCellContentMargin(Node, Column, ccmtAllSides, nullptr);
    R.adjust(margin.x(), margin.y(), -margin.x(), -margin.y());
  }
  int rLeft = R.left(), rRight = RightEdge(R), rTop = R.top(), rBottom = BottomEdge(R);
  if (Unclipped) {
    if (rRight - rLeft < textWidth - 1) alignment = rtl ? taRightJustify : taLeftJustify;
    const int textHeight = std::min(QFontMetrics(font()).height(), rowHeight);
    const int excess = textHeight - (rBottom - rTop);
    if (excess > 0) {
      rTop -= (excess + 1) / 2;
      rBottom += (excess + 1) / 2;
    }
    if (alignment == taRightJustify) {
      rLeft = rRight - textWidth;
    } else if (alignment == taCenter) {
      rLeft = (rLeft + rRight - textWidth) / 2;
      rRight = rLeft + textWidth;
    } else {
      rRight = rLeft + textWidth - 1;
    }
  } else if (textWidth < rRight - rLeft) {
    if (alignment == taRightJustify) {
      rLeft = rRight - textWidth;
    } else if (alignment == taCenter) {
      rLeft = (rRight + rLeft - textWidth) / 2;
      rRight = rLeft + textWidth;
    } else {
      rRight = rLeft + textWidth;
    }
  }
  return RectFromEdges(rLeft, rTop, rRight, rBottom);
}

QRect TBaseGridTree::GetTreeRect() const {
  return QRect(0, 0, std::max(ClientWidth(), static_cast<int>(FRangeX)),
               std::max(ClientHeight(), static_cast<int>(FRangeY)));
}

void TBaseGridTree::GetTextInfo(PGridNode, TColumnIndex, QFont& AFont, QRect& R, QString& Text) {
  R = QRect();
  Text.clear();
  AFont = font();
}

// ---- The hit test ---------------------------------------------------------------------------

namespace {

// Left-to-right zones of a row inside the hit column (X relative to the column), added
// to what the row itself gave (Row: hiOnItem and the splitters). The check-box zone is
// told alone: a press there ticks the box, it never starts resizing the row.
THitPositions LeftToRightZones(TBaseGridTree& tree, PGridNode node, bool mainColumn, int X,
                               int width, TAlignment alignment, const TGTOffsets& offsets, bool showButtons,
                               bool reportMode, THitPositions Row) {
  THitPositions result = Row;
  if (mainColumn && X < offsets[ofsCheckBox]) {
    if (showButtons && node->Has(vsHasChildren)) {
      if (X >= offsets[ofsCheckBox] - tree.Indent()) result |= hiOnItemButton;
      if (X > offsets[ofsToggleButton]) result |= hiOnItemButtonExact;
    }
    return result;
  }
  if (!mainColumn && reportMode) return result;
  if (mainColumn && X < offsets[ofsStateImage])
    return node->CheckType != ctNone ? (hiOnItem | hiOnItemCheckbox) : hiOnItem;
  if (X < offsets[ofsImage]) return result | hiOnStateIcon;
  if (X < offsets[ofsLabel]) return result | hiOnNormalIcon;
  const int textWidth = offsets[ofsRightOfText] - offsets[ofsText];
  if (width - offsets[ofsLabel] < textWidth) return result | hiOnItemLabel;
  switch (alignment) {
    case taRightJustify:
      return result | (X < width - textWidth ? hiOnItemLeft : hiOnItemLabel);
    case taCenter: {
      const int left = (width + offsets[ofsLabel] - textWidth) / 2;
      if (X < left) return result | hiOnItemLeft;
      return result | (X < left + textWidth ? hiOnItemLabel : hiOnItemRight);
    }
    default:
      return result | (X < offsets[ofsLabel] + textWidth ? hiOnItemLabel : hiOnItemRight);
  }
}

}  // namespace

void TBaseGridTree::GetHitTestInfoAt(int X, int Y, bool Relative, THitInfo& HitInfo) {
  HitInfo = THitInfo{};
  const int widthLimit = std::max(ClientWidth(), static_cast<int>(FRangeX));
  const int heightLimit = std::max(ClientHeight(), static_cast<int>(FRangeY));
  if (X < 0) HitInfo.HitPositions |= hiToLeft;
  if (X > widthLimit) HitInfo.HitPositions |= hiToRight;
  if (Y < 0) HitInfo.HitPositions |= hiAbove;
  if (Y > heightLimit) HitInfo.HitPositions |= hiBelow;
  TGridTreeColumns& columns = FHeader->Columns();
  if (Relative) {
    if (X >= columns.GetVisibleFixedWidth()) X += FEffectiveOffsetX;
    Y -= FOffsetY;
  }
  HitInfo.HitPoint = QPoint(X, Y);
  if (HitInfo.HitPositions) return;
  int nodeTop = 0;
  HitInfo.HitNode = GetNodeAt(X, Y, false, nodeTop);
  if (!HitInfo.HitNode) {
    HitInfo.HitPositions |= hiNowhere;
    return;
  }
  PGridNode node = HitInfo.HitNode;
  InitIfNeeded(node);
  int width = widthLimit;
  if (FHeader->UseColumns()) {
    int left = 0, right = 0;
    HitInfo.HitColumn = columns.ColumnAndBoundsAt(QPoint(X, Y), left, right, false);
    if (HitInfo.HitColumn >= 0 && HasAuto(toAutoSpanColumns)) {
      for (TColumnIndex previous = columns.GetPreviousVisibleColumn(HitInfo.HitColumn);
           previous >= 0 && IsCellEmpty(node, HitInfo.HitColumn);
           previous = columns.GetPreviousVisibleColumn(HitInfo.HitColumn)) {
        HitInfo.HitColumn = previous;
        left -= columns.Items(previous).Width();
      }
      right += EmptyCellsWidthAfter(node, HitInfo.HitColumn);
    }
    X -= left;
    width = right - left;
  } else {
    HitInfo.HitColumn = NoColumn;
  }
  if (HitInfo.HitColumn == InvalidColumn) {
    HitInfo.HitPositions |= hiNowhere;
    return;
  }
  HitInfo.HitPositions = hiOnItem;
  if (HasMisc(toNodeHeightResize)) {
    if (Y <= nodeTop + 1)
      HitInfo.HitPositions |= hiUpperSplitter;
    else if (Y >= nodeTop + static_cast<int>(node->NodeHeight) - 3)
      HitInfo.HitPositions |= hiLowerSplitter;
  }
  const bool useColumn = columns.IsValidColumn(HitInfo.HitColumn);
  const TAlignment alignment = useColumn ? columns.Items(HitInfo.HitColumn).Alignment() : FAlignment;
  const bool rtl = useColumn ? columns.Items(HitInfo.HitColumn).UseRightToLeftReading() : UseRightToLeftReading();
  const TColumnIndex mainIndex = FHeader->MainColumn();
  const bool mainColumn = HitInfo.HitColumn == mainIndex || !FHeader->UseColumns();
  if (!rtl) {
    TGTOffsets offsets{};
    GetOffsets(node, offsets, ofsRightOfText, HitInfo.HitColumn);
    HitInfo.HitPositions = LeftToRightZones(*this, node, mainColumn, X, width, alignment, offsets,
                                            Has(toShowButtons), HasMisc(toReportMode), HitInfo.HitPositions);
    return;
  }
  HitInfo.HitPositions =
      RightToLeftZones(node, HitInfo.HitColumn, mainColumn, X, width, alignment, HitInfo.HitPositions);
}

// Right to left the indent zone sits at the cell's right end and the images and
// content follow it leftwards (X relative to the column); the zones add to Row as left
// to right, the check-box zone again told alone.
THitPositions TBaseGridTree::RightToLeftZones(PGridNode Node, TColumnIndex Column, bool MainColumn, int X,
                                              int Width, TAlignment Alignment, THitPositions Row) {
  int E = Width;
  if (MainColumn) E -= FIndent * IndentLevels(Has(toFixedIndent), Has(toShowRoot), GetNodeLevel(Node));
  THitPositions zones = Row;
  if (X >= E) {
    if (Has(toShowButtons) && Node->Has(vsHasChildren)) {
      if (X <= E + FIndent) zones |= hiOnItemButton;
      if (X <= E + FButtonImages[0].width()) zones |= hiOnItemButtonExact;
    }
    return zones;
  }
  if (!MainColumn && HasMisc(toReportMode)) return zones;
  // The check box comes first after the margin.
  const int B = E - FMargin - (MainColumn ? CheckImageWidth(Node) : 0);
  if (MainColumn && X > B) return Node->CheckType != ctNone ? (hiOnItem | hiOnItemCheckbox) : hiOnItem;
  const int S = GetNodeImageSize(Node, ikState, Column).width();
  const int N = GetNodeImageSize(Node, ikNormal, Column).width();
  const int C = B - S - N;
  const int W = DoGetNodeWidth(Node, Column, nullptr);
  if (X > B - S) return zones | hiOnStateIcon;
  if (X > B - S - N) return zones | hiOnNormalIcon;
  if (C < W) return zones | hiOnItemLabel;
  switch (MirroredAlignment(Alignment)) {
    case taRightJustify: return zones | (X < C - W ? hiOnItemLeft : hiOnItemLabel);
    case taCenter: {
      const int M = (C - W) / 2;
      return zones | (X < M ? hiOnItemLeft : (X < M + W ? hiOnItemLabel : hiOnItemRight));
    }
    default: return zones | (X > W ? hiOnItemRight : hiOnItemLabel);
  }
}

// ---- The widest content ------------------------------------------------------------------

int TBaseGridTree::GetMaxColumnWidth(TColumnIndex Column, bool UseSmartColumnWidth) {
  TGridTreeColumns& columns = FHeader->Columns();
  if (OperationCanceled()) return columns.IsValidColumn(Column) ? columns.Items(Column).Width() : 0;
  StartOperation(okGetMaxColumnWidth);
  int result = 0;
  try {
    if (OnBeforeGetMaxColumnWidth) OnBeforeGetMaxColumnWidth(FHeader.get(), Column, UseSmartColumnWidth);
    PGridNode run = UseSmartColumnWidth ? TopNode() : GetFirstVisible(nullptr, true, false);
    PGridNode stop = UseSmartColumnWidth ? BottomNode() : nullptr;
    if (stop) stop = GetNextVisible(stop, true);
    if (FHeader->Has(hoAutoResizeInclCaption) && columns.IsValidColumn(Column)) {
      const TGridTreeColumn& column = columns.Items(Column);
      result = 2 * column.Margin() + column.CaptionWidth() + 2;
    }
    for (; run && run != stop && !OperationCanceled(); run = GetNextVisible(run, true)) {
      const int textLeft = GetOffset(ofsLabel, run);
      const int width = DoGetNodeWidth(run, Column, nullptr) + DoGetNodeExtraWidth(run, Column, nullptr) +
                        DoGetCellContentMargin(run, Column, ccmtAllSides, nullptr).x();
      if (Column >= 0 && run->Has(vsMultiline))
        result = width;
      else
        result = std::max(result, textLeft + width);
    }
    if (Has(toShowVertGridLines)) ++result;
    if (OnAfterGetMaxColumnWidth) OnAfterGetMaxColumnWidth(FHeader.get(), Column, result);
  } catch (...) {
    EndOperation(okGetMaxColumnWidth);
    throw;
  }
  EndOperation(okGetMaxColumnWidth);
  return result;
}

// ---- Invalidation ----------------------------------------------------------------------------

QRect TBaseGridTree::InvalidateNode(PGridNode Node) {
  if (Node) Node->States &= ~vsHeightMeasured;
  if (FUpdateCount > 0 || !HandleAllocated() || !Node || Node == FRoot) return QRect(-1, -1, 0, 0);
  const QRect R = GetDisplayRect(Node, NoColumn, false);
  if (!R.isEmpty()) viewport()->update(R);
  return R;
}

void TBaseGridTree::InvalidateToBottom(PGridNode Node) {
  if (FUpdateCount > 0 || !HandleAllocated()) return;
  if (!Node || Node == FRoot) {
    viewport()->update();
    return;
  }
  if (!Node->Has(vsInitialized) || !FullyVisible(Node) || IsEffectivelyFiltered(Node)) return;
  QRect R = GetDisplayRect(Node, NoColumn, false);
  if (Has(toChildrenAbove) && Node->Has(vsExpanded))
    R.moveTop(R.top() - static_cast<int>(Node->TotalHeight) - static_cast<int>(Node->NodeHeight));
  if (R.top() < ClientHeight())
    viewport()->update(RectFromEdges(0, R.top(), ClientWidth(), ClientHeight()));
}

void TBaseGridTree::InvalidateChildren(PGridNode Node, bool Recursive) {
  if (!Node) Node = FRoot;
  if (Node != FRoot) {
    InitIfNeeded(Node);
    InvalidateNode(Node);
  }
  InitChildrenIfNeeded(Node);
  if (!Recursive) {
    for (PGridNode child = Node->FirstChild; child; child = child->NextSibling) InvalidateNode(child);
    return;
  }
  // Depth first over the whole subtree without recursion: each node is initialised
  // and asked for its children before its own children are visited.
  for (PGridNode run = Node->FirstChild; run; run = NextInSubtree(run, Node)) {
    InitIfNeeded(run);
    InvalidateNode(run);
    InitChildrenIfNeeded(run);
  }
}

void TBaseGridTree::InvalidateColumn(TColumnIndex Column) {
  if (FUpdateCount > 0 || !HandleAllocated() || !FHeader->Columns().IsValidColumn(Column)) return;
  int left = 0, right = 0;
  FHeader->Columns().GetColumnBounds(Column, left, right);
  viewport()->update(RectFromEdges(left, 0, right, ClientHeight()));
}

void TBaseGridTree::RepaintNode(PGridNode Node) {
  if (!Node || Node == FRoot || !HandleAllocated()) return;
  const QRect R = GetDisplayRect(Node, NoColumn, false);
  if (!R.isEmpty()) viewport()->repaint(R);
}

// ---- Line-painting queries ------------------------------------------------------------------

bool TBaseGridTree::AnyVisibleSiblingAfter(PGridNode Node) const {
  for (PGridNode run = Node->NextSibling; run; run = run->NextSibling)
    if (IsEffectivelyVisible(run)) return true;
  return false;
}

bool TBaseGridTree::AnyVisibleSiblingBefore(PGridNode Node) const {
  for (PGridNode run = Node->PrevSibling; run; run = run->PrevSibling)
    if (IsEffectivelyVisible(run)) return true;
  return false;
}

bool TBaseGridTree::IsFirstShownChild(PGridNode Node) const { return !AnyVisibleSiblingBefore(Node); }
bool TBaseGridTree::IsLastShownChild(PGridNode Node) const { return !AnyVisibleSiblingAfter(Node); }

}  // namespace veltrum::grid

namespace veltrum::grid {

// The space the owner keeps free inside a cell, asked through OnBeforeCellPaint in
// its margin mode (the draw tree asks its own event instead).
QPoint TBaseGridTree::DoGetCellContentMargin(PGridNode Node, TColumnIndex Column, TGTCellContentMarginType Type,
                                             QPainter* Canvas) {
  if (!OnBeforeCellPaint) return {0, 0};
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  std::optional<QPainter> own;
  if (!Canvas) Canvas = &own.emplace(&scratch);
  const QRect R = GetDisplayRect(Node, Column, true, false, false);
  QRect content = R;
  DoBeforeCellPaint(*Canvas, Node, Column, cpmGetContentMargin, R, content);
  const int left = content.left() - R.left(), top = content.top() - R.top();
  const int right = RightEdge(R) - RightEdge(content), bottom = BottomEdge(R) - BottomEdge(content);
  switch (Type) {
    case ccmtTopLeftOnly: return {left, top};
    case ccmtBottomRightOnly: return {right, bottom};
    case ccmtAllSides: break;
  }
  return {left + right, top + bottom};
}

}  // namespace veltrum::grid
