// TPngIconList: an image list whose items are PNG pictures with full alpha. Every list
// operation is virtual in the toolkit's image list, so a call through a base reference
// reaches the PNG version; the list's own images follow the items (with the disabled
// effects applied when EnabledImages is off), while drawing always uses the pictures.
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "components/PngHelpers.h"
#include "platform/toolkit/CustomImageList.h"

namespace veltrum::components {

class TPngIconItems;

class TPngIconItem {
 public:
  TPngIconItem(TPngIconItems* collection, int index);

  TColor Background() const { return FBackground; }
  void SetBackground(TColor value);
  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QImage& PngImage() const { return FPngImage; }
  void SetPngImage(const QImage& value);
  // A copy of the picture of its own, which the caller keeps.
  QImage Duplicate() const { return FPngImage.copy(); }
  QString DisplayName() const;
  void Assign(const TPngIconItem& source);

 private:
  friend class TPngIconItems;
  TPngIconItems* FCollection;
  TColor FBackground = toolkit::clBtnFace;
  QString FName;
  QImage FPngImage;
};

class TPngIconList;

class TPngIconItems {
 public:
  explicit TPngIconItems(TPngIconList* owner) : FOwner(owner) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  // Null for an index outside the collection.
  TPngIconItem* Items(int index) const;
  TPngIconItem& Add();
  // An index outside 0..Count raises EImageListError.
  TPngIconItem& Insert(int index);
  void Delete(int index);
  void Move(int currentIndex, int newIndex);
  void Clear();
  void SetItem(int index, const TPngIconItem& value);
  void Assign(const TPngIconItems& source);
  int IndexOf(const TPngIconItem* item) const;
  // A change of an item or of the collection: the owner rebuilds its images.
  void Update();

 private:
  TPngIconList* FOwner;
  std::vector<std::unique_ptr<TPngIconItem>> FItems;
};

class TPngIconList : public toolkit::TImageList {
 public:
  explicit TPngIconList(QObject* owner = nullptr, int width = 16, int height = 16);

  bool EnabledImages() const { return FEnabledImages; }
  void SetEnabledImages(bool value);
  TPngOptions PngOptions() const { return FPngOptions; }
  void SetPngOptions(TPngOptions value);
  TPngIconItems& PngImages() { return FPngImages; }
  const TPngIconItems& PngImages() const { return FPngImages; }
  void SetPngImages(const TPngIconItems& value);

  void BeginUpdate() { ++FLocked; }
  void EndUpdate(bool update = true);
  // Null pictures give -1 and change nothing.
  int AddPng(const QImage& picture, TColor background = toolkit::clBtnFace);
  void InsertPng(int index, const QImage& picture, TColor background = toolkit::clBtnFace);
  virtual void RebuildImages();
  void Assign(const TPngIconList& source);

  void SetWidth(int value) override;
  void SetHeight(int value) override;
  int Add(const QImage& image, const QImage& mask) override;
  int AddIcon(const QIcon& icon) override;
  int AddImage(const toolkit::TCustomImageList& source, int index) override;
  void AddImages(const toolkit::TCustomImageList& source) override;
  int AddMasked(const QImage& image, TColor maskColor) override;
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const QImage& image, const QImage& mask) override;
  void InsertIcon(int index, const QIcon& icon) override;
  void InsertMasked(int index, const QImage& image, TColor maskColor) override;
  void Move(int currentIndex, int newIndex) override;
  void Replace(int index, const QImage& image, const QImage& mask) override;
  void ReplaceIcon(int index, const QIcon& icon) override;
  void ReplaceMasked(int index, const QImage& image, TColor maskColor) override;

 protected:
  void DoDraw(int index, QPainter& painter, int x, int y, bool enabled) const override;

 private:
  void ReplacePicture(int index, const QImage& picture);
  QImage NativeImageOf(const TPngIconItem& item) const;

  bool FEnabledImages = true;
  int FLocked = 0;
  TPngIconItems FPngImages{this};
  TPngOptions FPngOptions = pngBlendOnDisabled;
};

}  // namespace veltrum::components
