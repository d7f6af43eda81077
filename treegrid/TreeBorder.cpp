// The tree's border: the window's own frame, then the bevels and BorderWidth pixels in
// the border colour, then the scroll bars and the rows. Each edge is as wide as what it
// holds: an edge without a bevel keeps only the window's frame and BorderWidth.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/detail/BorderFrameStyle.h"

#include "platform/toolkit/ParentFlags.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <optional>
#include <utility>

namespace veltrum::grid {

namespace {

// The colours of one edge line: its top and left sides, its bottom and right sides.
struct TEdgeColors {
  TColor TopLeft;
  TColor BottomRight;
};

// What a bevel cut draws in one line, outer or inner, in the kind's colours; none for
// no cut or a space.
std::optional<TEdgeColors> EdgeLine(TBevelCut Cut, bool Outer, TBevelKind Kind, bool Mono) {
  if (Cut != bvLowered && Cut != bvRaised) return std::nullopt;
  using namespace toolkit;
  // A one-dimensional border draws both sides of a line in one colour.
  if (Mono) return Outer ? TEdgeColors{clWindowFrame, clWindowFrame} : TEdgeColors{clWindow, clWindow};
  if (Kind == bkFlat) return Outer ? TEdgeColors{clBtnShadow, clBtnShadow} : TEdgeColors{clBtnFace, clBtnFace};
  const bool raised = Cut == bvRaised;
  if (Kind == bkSoft) {
    if (Outer) return raised ? TEdgeColors{clBtnHighlight, cl3DDkShadow} : TEdgeColors{cl3DDkShadow, clBtnHighlight};
    return raised ? TEdgeColors{cl3DLight, clBtnShadow} : TEdgeColors{clBtnShadow, cl3DLight};
  }
  if (Outer) return raised ? TEdgeColors{cl3DLight, cl3DDkShadow} : TEdgeColors{clBtnShadow, clBtnHighlight};
  return raised ? TEdgeColors{clBtnHighlight, clBtnShadow} : TEdgeColors{cl3DDkShadow, cl3DLight};
}

// One line of an edge around R, on the sides Edges names.
void DrawEdgeLine(QPainter& Canvas, const QRect& R, TBevelEdges Edges, const TEdgeColors& Colors,
                  const QPalette& Palette) {
  const QColor topLeft = toolkit::ToQColor(Colors.TopLeft, &Palette);
  const QColor bottomRight = toolkit::ToQColor(Colors.BottomRight, &Palette);
  if (Edges & beLeft) Canvas.fillRect(QRect(R.left(), R.top(), 1, R.height()), topLeft);
  if (Edges & beTop) Canvas.fillRect(QRect(R.left(), R.top(), R.width(), 1), topLeft);
  if (Edges & beRight) Canvas.fillRect(QRect(R.right(), R.top(), 1, R.height()), bottomRight);
  if (Edges & beBottom) Canvas.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), bottomRight);
}

QRect ShrunkOn(const QRect& R, TBevelEdges Edges, int By) {
  return R.adjusted(Edges & beLeft ? By : 0, Edges & beTop ? By : 0, Edges & beRight ? -By : 0,
                    Edges & beBottom ? -By : 0);
}

}  // namespace

void TBaseGridTree::SetBevelEdges(TBevelEdges Value) {
  FBevelEdges = Value & AllBevelEdges;
  ApplyBorderFrame();
}

void TBaseGridTree::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  ApplyBorderFrame();
}

void TBaseGridTree::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  ApplyBorderFrame();
}

void TBaseGridTree::SetBevelKind(TBevelKind Value) {
  FBevelKind = Value;
  ApplyBorderFrame();
}

void TBaseGridTree::SetBevelWidth(int Value) {
  FBevelWidth = std::max(1, Value);
  ApplyBorderFrame();
}

void TBaseGridTree::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  ApplyBorderFrame();
}

int TBaseGridTree::BevelExtent(TBevelEdges Edge) const {
  if (FBevelKind == bkNone || !(FBevelEdges & Edge)) return 0;
  return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

QSize TBaseGridTree::GetBorderDimensions() const {
  if (FBorderStyle != bsSingle) return {0, 0};
  QStyleOptionFrame frame;
  frame.initFrom(this);
  const int width = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  return {-width, -width};
}

void TBaseGridTree::ApplyBorderFrame() {
  const QMargins inside(FBorderWidth + BevelExtent(beLeft), FBorderWidth + BevelExtent(beTop),
                        FBorderWidth + BevelExtent(beRight), FBorderWidth + BevelExtent(beBottom));
  if (inside.isNull()) {
    UseOwnFrameStyle(false);
    FBorderFrameStyle.reset();
    setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
  } else {
    // A plain box, as wide on each edge as the window's border and what that edge holds
    // (the frame style says so); its painting is the tree's own (event below).
    const int border = -GetBorderDimensions().width();
    if (!FBorderFrameStyle) FBorderFrameStyle = std::make_unique<detail::TBorderFrameStyle>();
    FBorderFrameStyle->SetFrameMargins(inside + QMargins(border, border, border, border));
    UseOwnFrameStyle(true);
    // Under a style someone else gave the tree the box is one width all round: the
    // widest edge's room.
    setMidLineWidth(0);
    setLineWidth(border + std::max({inside.left(), inside.top(), inside.right(), inside.bottom()}));
    // Setting the shape measures the frame again, also when it was a box before.
    setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  update();
}

// The tree's frame style is the application's look with other frame widths: swapping it
// in or out is no change of look the tree would react to. A style someone else gave the
// tree stays.
void TBaseGridTree::UseOwnFrameStyle(bool Use) {
  const bool styleSetOnTree = testAttribute(Qt::WA_SetStyle);
  const bool inUse = styleSetOnTree && FBorderFrameStyle && style() == FBorderFrameStyle.get();
  if (Use == inUse || (Use && styleSetOnTree)) return;
  FSwappingFrameStyle = true;
  struct TSwapped {
    bool& swapping;
    ~TSwapped() { swapping = false; }
  } swapped{FSwappingFrameStyle};
  setStyle(Use ? FBorderFrameStyle.get() : nullptr);
}

bool TBaseGridTree::event(QEvent* event) {
  if (event->type() != QEvent::Paint || frameShape() != QFrame::Box) return QAbstractScrollArea::event(event);
  QPainter canvas(this);
  canvas.fillRect(rect(), ToColor(FColor));
  if (FBorderStyle == bsSingle) {
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = -GetBorderDimensions().width();
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &canvas, this);
  }
  PaintBorder(canvas);
  return true;
}

void TBaseGridTree::PaintBorder(QPainter& Canvas) {
  if (FBevelKind == bkNone && FBorderWidth == 0) return;
  const QSize border = GetBorderDimensions();
  QRect R = rect().adjusted(-border.width(), -border.height(), border.width(), border.height());
  const QRect outer = R;
  if (FBevelKind != bkNone) {
    const bool mono = !toolkit::Ctl3D(*this);
    QRect line = R;
    for (const auto& [cut, isOuter] : {std::pair{FBevelOuter, true}, std::pair{FBevelInner, false}}) {
      if (cut == bvNone) continue;
      if (const auto colors = EdgeLine(cut, isOuter, FBevelKind, mono))
        DrawEdgeLine(Canvas, line, FBevelEdges, *colors, palette());
      line = ShrunkOn(line, FBevelEdges, 1);
    }
    for (TBevelCut cut : {FBevelInner, FBevelOuter})
      if (cut != bvNone) R = ShrunkOn(R, FBevelEdges, FBevelWidth);
  }
  if (FBorderWidth == 0) return;
  Canvas.save();
  Canvas.setClipRegion(QRegion(R) - QRegion(R.adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth)));
  Canvas.fillRect(outer, ToColor(FColors->BorderColor()));
  Canvas.restore();
}

}  // namespace veltrum::grid
