#include "mainwindow/treemap/TreemapDrawing.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/treemap/TreemapPainter.h"

namespace veltrum::mainwindow::treemap {
namespace {

constexpr toolkit::TColor kGreyCell = 0xE0E0E0;
constexpr double kFreeSpaceBrightening = 2.0;

// The targets' area ends at the split; integer arithmetic, so no size is too large.
int FreeSpaceSplit(int margin, int areaWidth, std::uint64_t total, std::uint64_t free) {
  const std::uint64_t used = free < total ? total - free : 0;
  const auto share = static_cast<unsigned __int128>(static_cast<std::uint64_t>(areaWidth)) * used / total;
  return margin + static_cast<int>(share);
}

void PaintBackground(QImage& bitmap, int margin, toolkit::TColor background) {
  bitmap.fill(Qt::black);
  QPainter painter(&bitmap);
  painter.fillRect(QRect(margin, margin, bitmap.width() - 2 * margin, bitmap.height() - 2 * margin),
                   toolkit::ToQColor(background));
}

void DrawFreeSpaceCell(TTreemapPaintContext& context, const TTreemapArrangement& arrangement,
                       toolkit::TColor otherFiles) {
  const TctRectangle& cell = arrangement.FreeSpaceRect;
  TctRectangle coefficients{};
  const float height = context.Shading.tm_H * context.Shading.tm_F;
  AddRidge(coefficients, cell, height);
  AddRidge(coefficients, cell, height);
  DrawCushion(context.Bitmap, cell, coefficients, formatting::ScaleLuminance(otherFiles, kFreeSpaceBrightening),
              context.Shading);
}

void DrawTarget(TTreemapPaintContext& context, const TTreemapDrawRequest& request, std::size_t index,
                const TctRectangle& rect) {
  const TTreemapTarget& target = request.Targets[index];
  const TctRectangle zero{};
  const float h = context.Shading.tm_H, f = context.Shading.tm_F;
  if (target.RecordCount > kCountedDrawingRecords) {
    if (request.OnLargeTarget) request.OnLargeTarget(index);
    TDrawCounter counter;
    if (request.OnCountedStep) {
      counter.Step = [&](std::int64_t count) { request.OnCountedStep(count, target.RecordCount); };
    }
    DrawTreemapNodes(context, true, target.Root, rect, h, f, zero, &counter);
  } else {
    DrawTreemapNodes(context, true, target.Root, rect, h, f, zero);
  }
  EnsureTreemapRect(context.Tree, context.Pool, target.Root) = DrawingToLayout(rect);
}

std::vector<std::uint64_t> TargetSizes(const TTreemapDrawRequest& request, const TTreemapTree& tree) {
  std::vector<std::uint64_t> sizes;
  for (const TTreemapTarget& target : request.Targets) {
    sizes.push_back(target.Root != nullptr ? scan::SubtreeTotal(*tree.Record(target.Root), request.UseAllocated) : 0);
  }
  return sizes;
}

}  // namespace

TTreemapArrangement ArrangeTreemap(int width, int height, int margin, std::span<const std::uint64_t> targetSizes,
                                   const TFreeSpaceOption& freeSpace) {
  TTreemapArrangement result;
  const auto top = static_cast<float>(margin), bottom = static_cast<float>(height - margin);
  int right = width - margin;
  if (freeSpace.Show && freeSpace.TotalSpace != 0) {
    const int split = FreeSpaceSplit(margin, width - 2 * margin, freeSpace.TotalSpace, freeSpace.FreeSpace);
    result.FreeSpaceRect = DrawingRect(static_cast<float>(split), static_cast<float>(right), top, bottom);
    result.tm_totalspace = freeSpace.TotalSpace;
    result.tm_freespace = freeSpace.FreeSpace;
    right = split;
  }
  result.TargetsArea = DrawingRect(static_cast<float>(margin), static_cast<float>(right), top, bottom);

  const double areaWidth = right - margin;
  double total = 0;
  for (const std::uint64_t size : targetSizes) total += static_cast<double>(size);
  int x = margin;
  for (const std::uint64_t size : targetSizes) {
    const int share = total > 0 ? static_cast<int>(std::trunc(areaWidth * static_cast<double>(size) / total)) : 0;
    const int x1 = std::min(x, right);
    const int x2 = std::min(x1 + share, right);
    result.Targets.push_back(DrawingRect(static_cast<float>(x1), static_cast<float>(x2), top, bottom));
    x = x2 + 1;
  }
  return result;
}

QString CheckTreemapImageSize(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxTreemapImageSide || height > kMaxTreemapImageSide) {
    return l10n::Translate(QStringLiteral("The image width and height must be between 1 and %1 pixels."))
        .arg(kMaxTreemapImageSide);
  }
  const qsizetype bytes = qsizetype{width} * height * 3;
  if (bytes > kMaxTreemapImageBytes) {
    return l10n::Translate(QStringLiteral("An image of %1 x %2 pixels needs more than %3 MB of memory."))
        .arg(width)
        .arg(height)
        .arg(kMaxTreemapImageBytes >> 20);
  }
  return {};
}

TTreemapDrawing DrawTreemapImage(const TTreemapDrawRequest& request, TTreemapTree& tree, TTreemapRectPool& pool,
                                 TTreemapColors& colors) {
  TTreemapDrawing drawing;
  drawing.Error = CheckTreemapImageSize(request.Width, request.Height);
  if (!drawing.Error.isEmpty()) return drawing;
  QImage bitmap(request.Width, request.Height, QImage::Format_BGR888);
  if (bitmap.isNull()) {
    drawing.Error = l10n::Translate(QStringLiteral("Not enough memory for an image of %1 x %2 pixels."))
                        .arg(request.Width)
                        .arg(request.Height);
    return drawing;
  }
  const int margin = request.ForFile ? 0 : kScreenMargin;
  const toolkit::TColor otherFiles = colors.tm_pallete[kOtherFilesEntry];
  PaintBackground(bitmap, margin, otherFiles);

  const std::vector<std::uint64_t> sizes = TargetSizes(request, tree);
  const TTreemapArrangement arrangement =
      ArrangeTreemap(request.Width, request.Height, margin, sizes, request.FreeSpace);
  drawing.FreeSpaceRect = arrangement.FreeSpaceRect;
  drawing.tm_totalspace = arrangement.tm_totalspace;
  drawing.tm_freespace = arrangement.tm_freespace;

  QPainter labels(&bitmap);
  labels.setFont(request.LabelFont);
  labels.setPen(toolkit::ToQColor(kTreemapLabelColor));
  labels.setBrush(Qt::NoBrush);
  TTreemapPaintContext context{tree, pool, Bitmap24Of(bitmap), request.Labels.ShowNames ? &labels : nullptr,
                               request.Labels, request.UseAllocated, request.Shading};
  // The free-space cell keeps the normal palette and light, also in a grey image.
  if (arrangement.tm_totalspace != 0) DrawFreeSpaceCell(context, arrangement, otherFiles);
  if (request.Grey) {
    context.Shading = GreyShading(request.Shading);
    context.ColorOf = [](std::u16string_view) { return kGreyCell; };
  } else {
    context.ColorOf = [&colors](std::u16string_view name) { return colors.GetExtColor(name); };
    context.ColorsReady = request.ColorsReady;
  }

  if (request.ZoomRoot != nullptr) {
    DrawTreemapNodes(context, true, request.ZoomRoot, arrangement.TargetsArea, context.Shading.tm_H,
                     context.Shading.tm_F, TctRectangle{});
    EnsureTreemapRect(tree, pool, request.ZoomRoot) = DrawingToLayout(arrangement.TargetsArea);
  } else {
    for (std::size_t i = 0; i < request.Targets.size(); ++i) {
      if (request.Targets[i].Root != nullptr) DrawTarget(context, request, i, arrangement.Targets[i]);
    }
  }
  FinishPainting(context);
  labels.end();
  drawing.Bitmap = std::move(bitmap);
  return drawing;
}

std::optional<int> TreemapProgressPosition(std::int64_t count, std::int64_t total, std::int64_t elapsedMs,
                                           int currentPosition) {
  constexpr std::int64_t kQuietMs = 1500;
  constexpr int kMinStep = 10;
  if (elapsedMs <= kQuietMs || total <= 0) return std::nullopt;
  const auto percent = static_cast<int>(std::trunc(static_cast<double>(count) / static_cast<double>(total) * 100));
  if (std::abs(percent - currentPosition) <= kMinStep) return std::nullopt;
  return percent;
}

}  // namespace veltrum::mainwindow::treemap
