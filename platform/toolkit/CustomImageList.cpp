#include "platform/toolkit/CustomImageList.h"

#include <QPainter>
#include <atomic>
#include <string>

namespace veltrum::toolkit {

TCustomImageList::TCustomImageList(QObject* owner, int width, int height)
    : QObject(owner), FWidth(width), FHeight(height) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int value) {
  if (value == FWidth) return;
  FWidth = value;
  Clear();
}

void TCustomImageList::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  Clear();
}

void TCustomImageList::Change() {
  if (OnChange) OnChange();
  Q_EMIT Changed();
}

void TCustomImageList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw EImageListError("Image list index out of bounds (" + std::to_string(index) + ")");
}

QImage TCustomImageList::FitImage(const QImage& image) const {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  if (result.size() != QSize(FWidth, FHeight))
    result = result.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return result;
}

QImage TCustomImageList::RenderIcon(const QIcon& icon) const {
  QImage image(FWidth, FHeight, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, image.rect());
  return image;
}

void TCustomImageList::NativeClear() { FImages.clear(); }

void TCustomImageList::NativeInsert(int index, const QImage& image) {
  CheckIndex(index, Count() + 1);
  FImages.insert(FImages.begin() + index, FitImage(image));
}

void TCustomImageList::NativeReplace(int index, const QImage& image) {
  CheckIndex(index, Count());
  FImages[static_cast<std::size_t>(index)] = FitImage(image);
}

void TCustomImageList::NativeDelete(int index) {
  CheckIndex(index, Count());
  FImages.erase(FImages.begin() + index);
}

int TCustomImageList::Add(const QImage& image, const QImage& mask) {
  NativeInsert(Count(), ImageWithMask(image, mask));
  Change();
  return Count() - 1;
}

int TCustomImageList::AddIcon(const QIcon& icon) {
  NativeInsert(Count(), RenderIcon(icon));
  Change();
  return Count() - 1;
}

int TCustomImageList::AddImage(const TCustomImageList& source, int index) {
  source.CheckIndex(index, source.Count());
  NativeInsert(Count(), source.GetImage(index));
  Change();
  return Count() - 1;
}

void TCustomImageList::AddImages(const TCustomImageList& source) {
  for (int i = 0; i < source.Count(); ++i) NativeInsert(Count(), source.GetImage(i));
  Change();
}

int TCustomImageList::AddMasked(const QImage& image, TColor maskColor) {
  NativeInsert(Count(), ImageWithMaskColor(image, maskColor));
  Change();
  return Count() - 1;
}

void TCustomImageList::Clear() {
  NativeClear();
  Change();
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  NativeDelete(index);
  Change();
}

void TCustomImageList::Insert(int index, const QImage& image, const QImage& mask) {
  if (image.isNull()) return;
  NativeInsert(index, ImageWithMask(image, mask));
  Change();
}

void TCustomImageList::InsertIcon(int index, const QIcon& icon) {
  if (icon.isNull()) return;
  NativeInsert(index, RenderIcon(icon));
  Change();
}

void TCustomImageList::InsertMasked(int index, const QImage& image, TColor maskColor) {
  if (image.isNull()) return;
  NativeInsert(index, ImageWithMaskColor(image, maskColor));
  Change();
}

void TCustomImageList::Move(int currentIndex, int newIndex) {
  CheckIndex(currentIndex, Count());
  CheckIndex(newIndex, Count());
  const QImage moved = FImages[static_cast<std::size_t>(currentIndex)];
  FImages.erase(FImages.begin() + currentIndex);
  FImages.insert(FImages.begin() + newIndex, moved);
  Change();
}

void TCustomImageList::Replace(int index, const QImage& image, const QImage& mask) {
  if (image.isNull()) return;
  NativeReplace(index, ImageWithMask(image, mask));
  Change();
}

void TCustomImageList::ReplaceIcon(int index, const QIcon& icon) {
  if (icon.isNull()) return;
  NativeReplace(index, RenderIcon(icon));
  Change();
}

void TCustomImageList::ReplaceMasked(int index, const QImage& image, TColor maskColor) {
  if (image.isNull()) return;
  NativeReplace(index, ImageWithMaskColor(image, maskColor));
  Change();
}

QImage TCustomImageList::GetImage(int index) const {
  if (index < 0 || index >= Count()) return {};
  return FImages[static_cast<std::size_t>(index)];
}

namespace {
std::atomic<TImageListDrawHook> gDrawHook{nullptr};
}  // namespace

void SetImageListDrawHook(TImageListDrawHook hook) { gDrawHook = hook; }

void TCustomImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  if (const TImageListDrawHook hook = gDrawHook; hook != nullptr && hook(*this, painter, x, y, index, enabled)) return;
  DoDraw(index, painter, x, y, enabled);
}

void TCustomImageList::DoDraw(int index, QPainter& painter, int x, int y, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  const qreal opacity = painter.opacity();
  if (!enabled) painter.setOpacity(opacity / 2);
  painter.drawImage(x, y, FImages[static_cast<std::size_t>(index)]);
  painter.setOpacity(opacity);
}

QImage ImageWithMask(const QImage& image, const QImage& mask) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull()) return result;
  const QImage bits = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < result.height() && y < bits.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    const auto* maskRow = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
    for (int x = 0; x < result.width() && x < bits.width(); ++x)
      if ((maskRow[x] & 0x00FFFFFFu) != 0) row[x] = 0;
  }
  return result;
}

QImage ImageWithMaskColor(const QImage& image, TColor maskColor) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(maskColor).rgb() & 0x00FFFFFFu;
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if ((row[x] & 0x00FFFFFFu) == key) row[x] = 0;
  }
  return result;
}

}  // namespace veltrum::toolkit
