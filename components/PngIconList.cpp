#include "components/PngIconList.h"

#include <QPainter>
#include <utility>

namespace veltrum::components {

// --- items -----------------------------------------------------------------------------

TPngIconItem::TPngIconItem(TPngIconItems* collection, int index)
    : FCollection(collection), FName(QStringLiteral("PngImage%1").arg(index)) {}

void TPngIconItem::SetBackground(TColor value) {
  if (value == FBackground) return;
  FBackground = value;
  if (FCollection) FCollection->Update();
}

void TPngIconItem::SetPngImage(const QImage& value) {
  FPngImage = value;
  if (FCollection) FCollection->Update();
}

QString TPngIconItem::DisplayName() const {
  if (!FName.isEmpty()) return FName;
  return QStringLiteral("TPngIconItem%1").arg(FCollection ? FCollection->IndexOf(this) : 0);
}

void TPngIconItem::Assign(const TPngIconItem& source) {
  FPngImage = source.FPngImage;
  FName = source.FName;
  FBackground = source.FBackground;
  if (FCollection) FCollection->Update();
}

// --- collection ------------------------------------------------------------------------

TPngIconItem* TPngIconItems::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<std::size_t>(index)].get();
}

TPngIconItem& TPngIconItems::Add() { return Insert(Count()); }

TPngIconItem& TPngIconItems::Insert(int index) {
  if (index < 0 || index > Count())
    throw toolkit::EImageListError("List index out of bounds (" + std::to_string(index) + ")");
  auto item = std::make_unique<TPngIconItem>(this, Count());
  TPngIconItem& result = *item;
  FItems.insert(FItems.begin() + index, std::move(item));
  return result;
}

void TPngIconItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
}

void TPngIconItems::Move(int currentIndex, int newIndex) {
  auto item = std::move(FItems[static_cast<std::size_t>(currentIndex)]);
  FItems.erase(FItems.begin() + currentIndex);
  FItems.insert(FItems.begin() + newIndex, std::move(item));
}

void TPngIconItems::Clear() { FItems.clear(); }

void TPngIconItems::SetItem(int index, const TPngIconItem& value) {
  if (TPngIconItem* item = Items(index)) item->Assign(value);
}

void TPngIconItems::Assign(const TPngIconItems& source) {
  if (&source == this) return;
  FItems.clear();
  for (const auto& item : source.FItems) {
    auto copy = std::make_unique<TPngIconItem>(this, Count());
    copy->FPngImage = item->FPngImage;
    copy->FName = item->FName;
    copy->FBackground = item->FBackground;
    FItems.push_back(std::move(copy));
  }
  Update();
}

int TPngIconItems::IndexOf(const TPngIconItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == item) return i;
  return -1;
}

void TPngIconItems::Update() {
  if (FOwner) FOwner->RebuildImages();
}

// --- list ------------------------------------------------------------------------------

TPngIconList::TPngIconList(QObject* owner, int width, int height) : toolkit::TImageList(owner, width, height) {}

void TPngIconList::EndUpdate(bool update) {
  --FLocked;
  if (update && FLocked == 0) RebuildImages();
}

QImage TPngIconList::NativeImageOf(const TPngIconItem& item) const {
  if (FEnabledImages || FPngOptions == 0) return item.PngImage();
  QImage copy = item.PngImage();
  if (FPngOptions & pngBlendOnDisabled) ApplyPngBlend(copy, 127);
  if (FPngOptions & pngGrayscaleOnDisabled) ApplyPngGreyscale(copy, 255);
  return copy;
}

void TPngIconList::RebuildImages() {
  if (FLocked > 0) return;
  NativeClear();
  for (int i = 0; i < FPngImages.Count(); ++i) {
    const TPngIconItem& item = *FPngImages.Items(i);
    if (!item.PngImage().isNull()) NativeInsert(Count(), NativeImageOf(item));
  }
}

void TPngIconList::SetEnabledImages(bool value) {
  if (value == FEnabledImages) return;
  FEnabledImages = value;
  RebuildImages();
}

void TPngIconList::SetPngOptions(TPngOptions value) {
  if (value == FPngOptions) return;
  FPngOptions = value;
  RebuildImages();
}

void TPngIconList::SetPngImages(const TPngIconItems& value) {
  if (&value == &FPngImages) return;
  FPngImages.Assign(value);
  Change();
}

int TPngIconList::AddPng(const QImage& picture, TColor background) {
  if (picture.isNull()) return -1;
  BeginUpdate();
  TPngIconItem& item = FPngImages.Add();
  item.SetPngImage(picture);
  item.SetBackground(background);
  NativeInsert(Count(), NativeImageOf(item));
  EndUpdate(false);
  Change();
  return FPngImages.Count() - 1;
}

void TPngIconList::InsertPng(int index, const QImage& picture, TColor background) {
  if (picture.isNull()) return;
  BeginUpdate();
  try {
    TPngIconItem& item = FPngImages.Insert(index);
    item.SetPngImage(picture);
    item.SetBackground(background);
    NativeInsert(index, NativeImageOf(item));
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  Change();
}

void TPngIconList::Assign(const TPngIconList& source) {
  BeginUpdate();
  FPngImages.Assign(source.FPngImages);
  FEnabledImages = source.FEnabledImages;
  FPngOptions = source.FPngOptions;
  EndUpdate(true);
  Change();
}

void TPngIconList::SetWidth(int value) {
  if (value == Width()) return;
  toolkit::TImageList::SetWidth(value);
  Clear();
}

void TPngIconList::SetHeight(int value) {
  if (value == Height()) return;
  toolkit::TImageList::SetHeight(value);
  Clear();
}

int TPngIconList::Add(const QImage& image, const QImage& mask) {
  return AddPng(ColorAndMaskToPng(image, mask), toolkit::clNone);
}

int TPngIconList::AddIcon(const QIcon& icon) {
  return AddPng(GraphicToPng(icon, QSize(Width(), Height())), toolkit::clNone);
}

int TPngIconList::AddImage(const toolkit::TCustomImageList& source, int index) {
  return AddPng(PngFromImageList(source, index), toolkit::clNone);
}

void TPngIconList::AddImages(const toolkit::TCustomImageList& source) {
  BeginUpdate();
  for (int i = 0; i < source.Count(); ++i) AddPng(PngFromImageList(source, i), toolkit::clNone);
  EndUpdate(true);
}

int TPngIconList::AddMasked(const QImage& image, TColor maskColor) {
  return AddPng(MaskColorToPng(image, maskColor), toolkit::clNone);
}

void TPngIconList::Clear() {
  BeginUpdate();
  FPngImages.Clear();
  NativeClear();
  EndUpdate(false);
  Change();
}

void TPngIconList::Delete(int index) {
  if (index < 0 || index >= FPngImages.Count()) return;
  BeginUpdate();
  FPngImages.Delete(index);
  if (index < Count()) NativeDelete(index);
  EndUpdate(false);
  Change();
}

void TPngIconList::Insert(int index, const QImage& image, const QImage& mask) {
  if (image.isNull()) return;
  InsertPng(index, ColorAndMaskToPng(image, mask), toolkit::clNone);
}

void TPngIconList::InsertIcon(int index, const QIcon& icon) {
  if (icon.isNull()) return;
  InsertPng(index, GraphicToPng(icon, QSize(Width(), Height())), toolkit::clNone);
}

void TPngIconList::InsertMasked(int index, const QImage& image, TColor maskColor) {
  if (image.isNull()) return;
  InsertPng(index, MaskColorToPng(image, maskColor), toolkit::clNone);
}

void TPngIconList::Move(int currentIndex, int newIndex) {
  CheckIndex(currentIndex, FPngImages.Count());
  CheckIndex(newIndex, FPngImages.Count());
  BeginUpdate();
  FPngImages.Move(currentIndex, newIndex);
  EndUpdate(false);
  // The list's own images follow the items in their new order.
  RebuildImages();
  Change();
}

void TPngIconList::ReplacePicture(int index, const QImage& picture) {
  CheckIndex(index, FPngImages.Count());
  BeginUpdate();
  TPngIconItem& item = *FPngImages.Items(index);
  item.SetPngImage(picture);
  if (index < Count()) NativeReplace(index, NativeImageOf(item));
  EndUpdate(false);
  Change();
}

void TPngIconList::Replace(int index, const QImage& image, const QImage& mask) {
  if (image.isNull()) return;
  ReplacePicture(index, ColorAndMaskToPng(image, mask));
}

void TPngIconList::ReplaceIcon(int index, const QIcon& icon) {
  if (icon.isNull()) return;
  ReplacePicture(index, GraphicToPng(icon, QSize(Width(), Height())));
}

void TPngIconList::ReplaceMasked(int index, const QImage& image, TColor maskColor) {
  if (image.isNull()) return;
  ReplacePicture(index, MaskColorToPng(image, maskColor));
}

void TPngIconList::DoDraw(int index, QPainter& painter, int x, int y, bool enabled) const {
  const TPngIconItem* item = FPngImages.Items(index);
  if (!item) return;
  DrawPngImage(item->PngImage(), painter, QRect(x, y, Width(), Height()), enabled ? 0 : FPngOptions);
}

}  // namespace veltrum::components
