#include "mainwindow/treemap/core/TreemapPainter.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace veltrum::mainwindow::treemap {
namespace {

struct TPendingCell {
  TTreemapItem Item;
  TctRectangle DrawRect;
  float H;
  TctRectangle Coefficients;  // the parent's
  bool Top;
};

int Trunc(float v) { return static_cast<int>(std::trunc(v)); }

QString NameOf(const scan::TMFT_RECORD& record) {
  const std::u16string_view name = scan::RecordName(record);
  return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

// Text at the top left of the rectangle (right and bottom exclusive), clipped to it.
void DrawLabel(QPainter& painter, int left, int top, int right, int bottom, const QString& text) {
  if (right <= left || bottom <= top) return;
  const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
  painter.save();
  painter.setClipRect(box);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  painter.restore();
}

// A pixel line from (x1, y1) toward (x2, y2), horizontal or vertical, without its end
// point, so consecutive segments of a frame meet without painting a corner twice.
void LineTo(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& color) {
  if (x1 == x2 && y1 != y2) {
    const int from = y1 < y2 ? y1 : y2 + 1;
    painter.fillRect(x1, from, 1, std::abs(y2 - y1), color);
  } else if (y1 == y2 && x1 != x2) {
    const int from = x1 < x2 ? x1 : x2 + 1;
    painter.fillRect(from, y1, std::abs(x2 - x1), 1, color);
  }
}

// The frame of a labelled folder cell: dark left and bottom, lighter right and top.
void DrawFolderFrame(QPainter& painter, const TctRectangle& d) {
  const int x1 = Trunc(d[kX1]), y1 = Trunc(d[kY1]);
  const int x2 = Trunc(d[kX1] + (d[kX2] - d[kX1])), y2 = Trunc(d[kY1] + (d[kY2] - d[kY1]));
  const QColor dark = toolkit::ToQColor(kFolderFrameDark), light = toolkit::ToQColor(kFolderFrameLight);
  LineTo(painter, x1, y1, x1, y2, dark);
  LineTo(painter, x1, y2, x2, y2, dark);
  LineTo(painter, x2, y2, x2, y1, light);
  LineTo(painter, x2, y1, x1, y1, light);
}

void PaintLeaf(TTreemapPaintContext& context, const scan::TMFT_RECORD& record, const TctRectangle& d,
               const TctRectangle& coefficients) {
  DrawCushion(context.Bitmap, d, coefficients, context.ColorOf(scan::RecordName(record)), context.Shading);
  const TLabelMetrics& m = context.Metrics;
  if (context.Labels == nullptr || !m.ShowNames) return;
  if (d[kY2] - d[kY1] > static_cast<float>(m.TextHeight) && d[kX2] - d[kX1] > static_cast<float>(m.TextMinWidth)) {
    DrawLabel(*context.Labels, Trunc(d[kX1]) + 4, Trunc(d[kY1]), Trunc(d[kX2] - 2), Trunc(d[kY2]), NameOf(record));
  }
}

// The label band and frame of a folder cell that reserved one (labels are drawn).
void PaintFolderBand(TTreemapPaintContext& context, const scan::TMFT_RECORD& record, const TctRectangle& d) {
  const float w = d[kX2] - d[kX1];
  DrawLabel(*context.Labels, Trunc(d[kX1]) + 4, Trunc(d[kY1]), Trunc(d[kX1] + w - 2),
            Trunc(d[kY1] + static_cast<float>(context.Metrics.TextHeight)), NameOf(record));
  DrawFolderFrame(*context.Labels, d);
}

void PaintNow(TTreemapPaintContext& context, const TPaintStep& step) {
  if (step.Leaf) {
    PaintLeaf(context, *step.Record, step.Rect, step.Coefficients);
  } else {
    PaintFolderBand(context, *step.Record, step.Rect);
  }
}

void PaintWaiting(TTreemapPaintContext& context) {
  context.ColorsReady = nullptr;
  for (const TPaintStep& step : context.Waiting) PaintNow(context, step);
  context.Waiting = {};
}

// Paints the step, or holds it back while the colours are unknown; whether they are
// known is asked again every so many steps, and once as many are held back as a few
// megabytes take, the drawing waits for them.
void Paint(TTreemapPaintContext& context, const TPaintStep& step) {
  constexpr std::size_t kAskEvery = 256;
  constexpr std::size_t kMostWaiting = std::size_t{1} << 16;
  if (context.ColorsReady) {
    const std::size_t waiting = context.Waiting.size();
    if (waiting % kAskEvery != 0 || !context.ColorsReady(waiting >= kMostWaiting)) {
      context.Waiting.push_back(step);
      return;
    }
    PaintWaiting(context);
  }
  PaintNow(context, step);
}

// Whether a drawing rectangle covers at least one pixel each way: a smaller cell is not
// drawn, nor is anything inside it.
bool Drawn(const TctRectangle& d) { return !(d[kX2] - d[kX1] < 1 || d[kY2] - d[kY1] < 1); }

// What a counted drawing passes over in a cell it does not draw: the records below it.
std::int64_t RecordsBelow(const scan::TMFT_RECORD& record) {
  return scan::FieldValue(record.SubFoldersNumFiles) + scan::FieldValue(record.SubFoldersNumDirs);
}

// Lays the folder's children out and stacks those of at least one pixel, first child on
// top; the counter passes over the others at once.
void EnterFolder(TTreemapPaintContext& context, const TPendingCell& cell, const TctRectangle& coefficients, float f,
                 std::vector<TTreemapItem>& children, std::vector<TPendingCell>& pending, TDrawCounter* counter) {
  const TctRectangle& d = cell.DrawRect;
  bool band = false;
  TreemapContentRect(d, cell.Item.Grouping, context.Metrics, band);
  if (band && context.Labels != nullptr) Paint(context, {cell.Item.Record, d, {}, false});
  LayOutChildren(context.Tree, context.Pool, cell.Item, d, context.Metrics, context.UseAllocated, context.Scratch,
                 children);
  bool passedOver = false;
  for (std::size_t i = children.size(); i-- > 0;) {
    const TctRectangle childRect = RoundedDrawingRect(context.Scratch.Rects[i]);
    if (Drawn(childRect)) {
      pending.push_back({children[i], childRect, cell.H * f, coefficients, false});
    } else if (counter != nullptr && !children[i].Grouping) {
      counter->Count += RecordsBelow(*children[i].Record);
      passedOver = true;
    }
  }
  if (passedOver && counter->Step) counter->Step(counter->Count);
}

}  // namespace

void LayOutChildren(TTreemapTree& tree, TTreemapRectPool& pool, const TTreemapItem& item, const TctRectangle& drawRect,
                    const TLabelMetrics& labels, bool useAllocated, TLayoutScratch& scratch,
                    std::vector<TTreemapItem>& children) {
  bool band = false;
  const TctRectangle content = TreemapContentRect(drawRect, item.Grouping, labels, band);
  tree.GatherChildren(item, useAllocated, children);
  SquarifyLayout(1, content, children, 0, tree, pool, scratch);
}

void KeepRectsOfNewChildren(TTreemapTree& tree, TTreemapRectPool& pool, PTreemapNode node,
                            const TLabelMetrics& labels, bool useAllocated) {
  const TctRectangle* rect = tree.TreemapRect(node);
  if (rect == nullptr) return;
  const TctRectangle drawRect = RoundedDrawingRect(*rect);
  if (!Drawn(drawRect)) return;
  TLayoutScratch scratch;
  std::vector<TTreemapItem> children;
  LayOutChildren(tree, pool, tree.ItemOf(node, useAllocated), drawRect, labels, useAllocated, scratch, children);
}

void FinishPainting(TTreemapPaintContext& context) {
  if (!context.ColorsReady) return;
  context.ColorsReady(true);
  PaintWaiting(context);
}

void DrawTreemapNodes(TTreemapPaintContext& context, bool top, PTreemapNode node, const TctRectangle& drawRect,
                      float h, float f, const TctRectangle& parentCoefficients, TDrawCounter* counter) {
  const TTreemapItem item = context.Tree.ItemOf(node, context.UseAllocated);
  if (!Drawn(drawRect)) {
    if (counter != nullptr && !item.Grouping) {
      counter->Count += RecordsBelow(*item.Record);
      if (counter->Step) counter->Step(counter->Count);
    }
    return;
  }
  std::vector<TPendingCell> pending{{item, drawRect, h, parentCoefficients, top}};
  std::vector<TTreemapItem> children;
  while (!pending.empty()) {
    const TPendingCell cell = pending.back();
    pending.pop_back();
    const TctRectangle& d = cell.DrawRect;
    const scan::TMFT_RECORD& record = *cell.Item.Record;
    TctRectangle coefficients = cell.Coefficients;
    if (!cell.Top) AddRidge(coefficients, d, cell.H);
    if (!cell.Item.HasChildren) {
      Paint(context, {&record, d, coefficients, true});
    } else {
      if (counter != nullptr && !cell.Item.Grouping) {
        counter->Count += scan::FieldValue(record.ThisFolderNumFiles) + scan::FieldValue(record.ThisFolderNumDirs);
      }
      EnterFolder(context, cell, coefficients, f, children, pending, counter);
    }
    if (counter != nullptr && counter->Step) counter->Step(counter->Count);
  }
}

}  // namespace veltrum::mainwindow::treemap
