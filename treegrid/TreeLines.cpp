// The structure left of a cell's content: the line pattern and the six expand-button
// images prepared once, the per-node line image, tree lines, grid lines, expand
// buttons, node images and check images.
#include "treegrid/BaseGridTree.h"
#include "treegrid/DrawingUtils.h"
#include "treegrid/GridColors.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace veltrum::grid {

namespace {

constexpr toolkit::TPatternRows DottedRows{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr toolkit::TPatternRows SolidRows{0, 0, 0, 0, 0, 0, 0, 0};

enum ButtonSlot { PlusBM, HotPlusBM, SelectedHotPlusBM, MinusBM, HotMinusBM, SelectedHotMinusBM };

QImage ClearedButton(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void DrawTriangle(QImage& image, bool expanded) {
  QPainter painter(&image);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::black);
  const QPolygon polygon = expanded ? QPolygon({QPoint(0, 2), QPoint(8, 2), QPoint(4, 6)})
                                    : QPolygon({QPoint(2, 0), QPoint(6, 4), QPoint(2, 8)});
  painter.drawPolygon(polygon);
}

void DrawFramedBox(QImage& image, bool expanded, const QColor* fill, const QColor& frame, const QColor& bar) {
  QPainter painter(&image);
  const int W = image.width();
  painter.setPen(frame);
  painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
  painter.drawRect(0, 0, W - 1, W - 1);
  painter.setPen(bar);
  painter.drawLine(2, W / 2, W - 3, W / 2);
  if (!expanded) painter.drawLine(W / 2, 2, W / 2, W - 3);
}

// The style's branch glyph, as the pointer over it shows it when Hot.
void DrawBranchGlyph(QImage& image, bool expanded, bool hot, const QWidget* widget) {
  QPainter painter(&image);
  QStyleOption option;
  option.initFrom(widget);
  option.rect = image.rect();
  option.state = QStyle::State_Children | QStyle::State_Item | (expanded ? QStyle::State_Open : QStyle::State_None);
  option.state.setFlag(QStyle::State_MouseOver, hot);
  widget->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, widget);
}

}  // namespace

const QImage& TBaseGridTree::ButtonImage(bool Expanded, bool Hot, bool SelectedHot) const {
  const int base = Expanded ? MinusBM : PlusBM;
  return FButtonImages[static_cast<std::size_t>(base + (SelectedHot ? 2 : Hot ? 1 : 0))];
}

void TBaseGridTree::BuildButtonsAndLineBrush(bool NeedButtons, bool NeedLines) {
  const int size = ScaledPixels(9);
  const bool themed = (FStates & tsUseThemes) != 0;
  if (NeedButtons) {
    for (auto& image : FButtonImages) image = ClearedButton(size);
    if (FOnPrepareButtonImages) {
      QSize asked(size, size);
      FOnPrepareButtonImages(this, FButtonImages[PlusBM], FButtonImages[HotPlusBM], FButtonImages[SelectedHotPlusBM],
                             FButtonImages[MinusBM], FButtonImages[HotMinusBM], FButtonImages[SelectedHotMinusBM],
                             asked);
    } else {
      for (bool expanded : {true, false}) {
        QImage& image = FButtonImages[expanded ? MinusBM : PlusBM];
        const int base = expanded ? MinusBM : PlusBM;
        QImage hot;  // the button under the pointer, when it looks different
        if (themed) {
          // The style's branch glyph has no box of its own: it gets an opaque one in
          // the tree colour, so tree lines stop at the button as they do at a box.
          image.fill(ToColor(FColors->BackGroundColor()));
          DrawBranchGlyph(image, expanded, false, this);
          if (FStates & tsUseExplorerTheme) {
            // The explorer look lights a button up under the pointer.
            hot = image;
            hot.fill(ToColor(FColors->BackGroundColor()));
            DrawBranchGlyph(hot, expanded, true, this);
          }
        } else if (FButtonStyle == bsTriangle) {
          DrawTriangle(image, expanded);
        } else if (FButtonFillMode == fmShaded) {
          image = QImage(expanded ? QStringLiteral(":/treegrid/button-minus.png")
                                  : QStringLiteral(":/treegrid/button-plus.png"))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
          QColor fill;
          if (FButtonFillMode == fmTreeColor) fill = ToColor(FColors->BackGroundColor());
          if (FButtonFillMode == fmWindowColor) fill = ToColor(toolkit::clWindow);
          DrawFramedBox(image, expanded, FButtonFillMode == fmTransparent ? nullptr : &fill,
                        ToColor(FColors->TreeLineColor()), ToColor(FColors->NodeFontColor()));
        }
        FButtonImages[static_cast<std::size_t>(base + 1)] = hot.isNull() ? image : hot;
        FButtonImages[static_cast<std::size_t>(base + 2)] = hot.isNull() ? image : hot;
      }
    }
  }
  if (NeedLines) {
    FLineBrushes.clear();
    switch (FLineStyle) {
      case lsDotted: FLinePattern = DottedRows; break;
      case lsSolid: FLinePattern = SolidRows; break;
      case lsCustomStyle:
        FLinePattern = DottedRows;
        DoGetLineStyle(FLinePattern);
        break;
    }
  }
}

const QBrush& TBaseGridTree::LineBrush(const QColor& line, const QColor& gap) {
  for (const auto& entry : FLineBrushes)
    if (entry.line == line && entry.gap == gap) return entry.brush;
  if (FLineBrushes.size() >= 8) FLineBrushes.erase(FLineBrushes.begin());
  FLineBrushes.push_back({line, gap, toolkit::PatternBrush(FLinePattern, line, gap)});
  return FLineBrushes.back().brush;
}

// ---- The line image ------------------------------------------------------------------------

int TBaseGridTree::BuildLineImage(PGridNode Node, std::vector<TGTLineType>& LineImage) {
  int selected = 0, ancestors = 0;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent) {
    ++ancestors;
    if (run->Has(vsSelected)) ++selected;
  }
  const bool showRoot = Has(toShowRoot);
  const int size = ancestors + (showRoot ? 1 : 0);
  LineImage.assign(static_cast<std::size_t>(size), ltNone);
  if (!Has(toShowTreeLines) || (Has(toHideTreeLinesIfThemed) && (FStates & tsUseThemes))) return selected;
  int pos = size - 1;
  const bool topLevel = Node->Parent == FRoot;
  // Entries outside the array are dropped: without toShowRoot a top-level node (or
  // the topmost ancestor) has no place of its own.
  auto put = [&](int index, TGTLineType type) {
    if (index >= 0 && index < size) LineImage[static_cast<std::size_t>(index)] = type;
  };
  if (Has(toChildrenAbove)) {
    const bool after = !topLevel || AnyVisibleSiblingAfter(Node);
    if (AnyVisibleSiblingBefore(Node))
      put(pos, after ? ltTopDownRight : ltTopRight);
    else
      put(pos, after ? ltBottomRight : ltRight);
    int index = pos - 1;
    for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent, --index)
      put(index, AnyVisibleSiblingBefore(run) ? ltTopDown : ltNone);
  } else {
    if (!topLevel) {
      put(pos, AnyVisibleSiblingAfter(Node) ? ltTopDownRight : ltTopRight);
      int index = pos - 1;
      for (PGridNode run = Node->Parent; run && run != FRoot && run->Parent != FRoot; run = run->Parent, --index)
        put(index, AnyVisibleSiblingAfter(run) ? ltTopDown : ltNone);
    }
    if (showRoot) {
      if (topLevel) {
        const bool first = IsFirstShownChild(Node), last = IsLastShownChild(Node);
        put(0, first && last ? ltRight : first ? ltBottomRight : last ? ltTopRight : ltTopDownRight);
      } else {
        PGridNode top = Node;
        while (top->Parent != FRoot) top = top->Parent;
        put(0, AnyVisibleSiblingAfter(top) ? ltTopDown : ltNone);
      }
    }
  }
  // The explorer theme's button stands where the node's own line would go.
  const bool buttonShown = Node->Has(vsHasChildren) && (!Node->Has(vsAllChildrenHidden) || !HasAuto(toAutoHideButtons));
  if ((FStates & tsUseExplorerTheme) && buttonShown) put(pos, ltNone);
  return selected;
}

// ---- Lines -----------------------------------------------------------------------------------

void TBaseGridTree::DrawTreeLines(TGTPaintInfo& PaintInfo, int IndentSize, const std::vector<TGTLineType>& LineImage) {
  const bool rtl = PaintInfo.BidiMode != bdLeftToRight;
  int X = rtl ? RightEdge(PaintInfo.CellRect) - FIndent - PaintInfo.Offsets[ofsMargin]
              : PaintInfo.CellRect.left() + PaintInfo.Offsets[ofsMargin];
  const int step = rtl ? -FIndent : FIndent;
  const int nodeHeight = PaintInfo.Node->NodeHeight;
  if (FLineMode == lmNormal) {
    FCurrentLineColor = ToColor(FColors->TreeLineColor());
    for (int level = 0; level < IndentSize; ++level) {
      DoBeforeDrawLineImage(PaintInfo.Node, Has(toShowRoot) ? level : level + 1, X);
      PaintLineImage(PaintInfo, X, PaintInfo.CellRect.top(), nodeHeight, PaintInfo.VAlign - 1,
                     LineImage[static_cast<std::size_t>(level)], rtl);
      X += step;
    }
    return;
  }
  if (!(PaintInfo.PaintOptions & poGridLines)) return;
  // Bands: each level gets a left border and, where a branch ends, a bottom one.
  std::vector<TGTLineType> bands(LineImage.size(), ltNone);
  const bool open = PaintInfo.Node->Has(vsExpanded) && !PaintInfo.Node->Has(vsAllChildrenHidden) &&
                    PaintInfo.Node->ChildCount > 0;
  for (int level = IndentSize - 1; level >= 0; --level) {
    const auto i = static_cast<std::size_t>(level);
    if (open) {
      bands[i] = ltLeft;
      continue;
    }
    switch (LineImage[i]) {
      case ltNone:
      case ltTopDown: {
        // The rightmost level has no next level: it keeps a plain left border.
        if (i + 1 >= LineImage.size()) {
          bands[i] = ltLeft;
        } else {
          const TGTLineType next = LineImage[i + 1];
          bands[i] = (next == ltNone || next == ltTopRight) ? bands[i + 1] : ltLeft;
        }
        break;
      }
      case ltBottomRight:
      case ltTopDownRight:
      case ltRight:
      case ltTopRight: bands[i] = ltLeftBottom; break;
      default: bands[i] = ltNone; break;
    }
  }
  FCurrentLineColor = ToColor(FColors->GridLineColor());
  for (int level = 0; level < IndentSize; ++level) {
    DoBeforeDrawLineImage(PaintInfo.Node, Has(toShowRoot) ? level : level + 1, X);
    PaintLineImage(PaintInfo, X, PaintInfo.CellRect.top(), nodeHeight - 1, PaintInfo.VAlign - 1,
                   bands[static_cast<std::size_t>(level)], rtl);
    X += step;
  }
}

void TBaseGridTree::PaintLineImage(TGTPaintInfo& PaintInfo, int X, int Y, int H, int VAlign, TGTLineType Style,
                                   bool Reverse) {
  const int half = FIndent / 2;
  const int targetX = Reverse ? 0 : FIndent + ScaledPixels(FImagesMargin);
  auto vertical = [&](int y1, int y2, int x) { DrawDottedVertLine(PaintInfo, y1, y2, x, false); };
  auto horizontal = [&](int x1, int x2, int y) { DrawDottedHorzLine(PaintInfo, x1, x2, y); };
  const int leftX = Reverse ? X + FIndent : X;
  switch (Style) {
    case ltBottomRight:
      vertical(Y + VAlign, Y + H, X + half);
      horizontal(X + half, X + targetX, Y + VAlign);
      break;
    case ltTopDown: vertical(Y, Y + H, X + half); break;
    case ltTopDownRight:
      vertical(Y, Y + H, X + half);
      horizontal(X + half, X + targetX, Y + VAlign);
      break;
    case ltRight: horizontal(X + half, X + targetX, Y + VAlign); break;
    case ltTopRight:
      vertical(Y, Y + VAlign, X + half);
      horizontal(X + half, X + targetX, Y + VAlign);
      break;
    case ltLeft: vertical(Y, Y + H, leftX); break;
    case ltLeftBottom:
      vertical(Y, Y + H, leftX);
      horizontal(X, X + FIndent, Y + H);
      break;
    case ltNone: break;
  }
}

void TBaseGridTree::DrawDottedHorzLine(TGTPaintInfo& PaintInfo, int Left, int Right, int Top) {
  const QColor gap = ToColor(FColors->BackGroundColor());
  PaintInfo.Canvas->fillRect(RectFromEdges(std::min(Left, Right), Top, std::max(Left, Right) + 1, Top + 1),
                             LineBrush(FCurrentLineColor, gap));
}

void TBaseGridTree::DrawDottedVertLine(TGTPaintInfo& PaintInfo, int Top, int Bottom, int Left,
                                       bool UseSelectedBkColor) {
  QColor gap = ToColor(FColors->BackGroundColor());
  if (UseSelectedBkColor)
    gap = ToColor(hasFocus() || Has(toPopupMode) ? FColors->FocusedSelectionColor()
                                                 : FColors->UnfocusedSelectionColor());
  PaintInfo.Canvas->fillRect(RectFromEdges(Left, std::min(Top, Bottom), Left + 1, std::max(Top, Bottom) + 1),
                             LineBrush(FCurrentLineColor, gap));
}

// ---- Buttons and images ----------------------------------------------------------------------

void TBaseGridTree::DrawExpandButton(QPainter& Canvas, PGridNode Node, TColumnIndex, const QRect& CellRect,
                                     int ButtonX, int ButtonY, TBiDiMode BidiMode) {
  const bool hot = Node == FCurrentHotNode && FHotNodeButtonHit;
  const QImage& image = ButtonImage(Node->Has(vsExpanded), hot, hot && Node->Has(vsSelected));
  const int X = BidiMode != bdLeftToRight ? RightEdge(CellRect) - ButtonX - image.width() : CellRect.left() + ButtonX;
  Canvas.drawImage(X, CellRect.top() + ButtonY, image);
}

void TBaseGridTree::DrawNodeImage(TGTPaintInfo& PaintInfo, TGTImageSlotIndex Slot, bool DoOverlay) {
  const TGTImageSlot& slot = PaintInfo.ImageInfo[Slot];
  if (!slot.ImageList) return;
  PGridNode node = PaintInfo.Node;
  const bool cut = node->Has(vsCutOrCopy) && (FStates & tsCutPending);
  const bool focused = hasFocus() || Has(toGhostedIfUnfocused);
  TGTImageSlot& overlay = PaintInfo.ImageInfo[slOverlay];
  overlay.ImageIndex = -1;
  if (DoOverlay) FetchImageIndex(PaintInfo, ikOverlay, slOverlay);
  const bool enabled = !node->Has(vsDisabled) && isEnabled();
  const bool blend = Has(toUseBlendedImages) && focused &&
                     (slot.Ghosted || (node->Has(vsSelected) && !HasSel(toFullRowSelect) && !HasMisc(toGridExtensions)) || cut);
  // Selected images blend towards the highlight, others towards the tree colour.
  const QColor blendColor = ToColor(node->Has(vsSelected) && !slot.Ghosted ? toolkit::clHighlight : FColor);
  DrawListImage(*slot.ImageList, slot.ImageIndex, *PaintInfo.Canvas, slot.Left, slot.Top, enabled, blend, blendColor);
  if (overlay.ImageIndex >= 0 && overlay.ImageList)
    DrawListImage(*overlay.ImageList, overlay.ImageIndex, *PaintInfo.Canvas, slot.Left, slot.Top, enabled, false);
}

// Check images are drawn transparently: a selected row keeps its selection around the
// image and the image itself looks as on any row. (A selection colour handed to a
// transparent image-list draw would only tint an image drawn blended, which check
// images never are; so Selected changes no pixel.)
void TBaseGridTree::DrawCheckImage(QPainter& Canvas, const TGTImageSlot& ImageSlot, bool /*Selected*/) {
  if (ImageSlot.ImageList) {
    DrawListImage(*ImageSlot.ImageList, ImageSlot.ImageIndex, Canvas, ImageSlot.Left, ImageSlot.Top, true, false);
    return;
  }
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = QRect(ImageSlot.Left, ImageSlot.Top, 13, 13);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas, this);
}

}  // namespace veltrum::grid
