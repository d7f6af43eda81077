// TCustomImageList: an image list of our own whose fourteen list operations and whose
// drawing are virtual, so a list type that keeps its pictures another way (the PNG list
// of the components) takes over every call made through a base reference. The images are
// ARGB32 QImages of the list's size; icons are rendered at that size.
#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/toolkit/Color.h"

class QPainter;

namespace veltrum::toolkit {

// An index outside the list handed to an operation that needs an existing image.
class EImageListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class TCustomImageList : public QObject {
  Q_OBJECT

 public:
  explicit TCustomImageList(QObject* owner = nullptr, int width = 16, int height = 16);
  ~TCustomImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size empties the list.
  virtual void SetWidth(int value);
  virtual void SetHeight(int value);
  int Count() const { return static_cast<int>(FImages.size()); }

  // Mask pixels that are not black mark transparent pixels of the image.
  virtual int Add(const QImage& image, const QImage& mask);
  virtual int AddIcon(const QIcon& icon);
  virtual int AddImage(const TCustomImageList& source, int index);
  virtual void AddImages(const TCustomImageList& source);
  virtual int AddMasked(const QImage& image, TColor maskColor);
  virtual void Clear();
  virtual void Delete(int index);
  virtual void Insert(int index, const QImage& image, const QImage& mask);
  virtual void InsertIcon(int index, const QIcon& icon);
  virtual void InsertMasked(int index, const QImage& image, TColor maskColor);
  virtual void Move(int currentIndex, int newIndex);
  virtual void Replace(int index, const QImage& image, const QImage& mask);
  virtual void ReplaceIcon(int index, const QIcon& icon);
  virtual void ReplaceMasked(int index, const QImage& image, TColor maskColor);

  // The image as the list holds it (empty for an index outside the list).
  QImage GetImage(int index) const;
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

  // The owner's handler of a change; Changed() tells every other listener (the controls
  // that show the list).
  std::function<void()> OnChange;

 Q_SIGNALS:
  void Changed();

 protected:
  virtual void DoDraw(int index, QPainter& painter, int x, int y, bool enabled) const;
  void Change();
  // The list's own images, for descendants that keep a picture of their own per item.
  void NativeClear();
  void NativeInsert(int index, const QImage& image);
  void NativeReplace(int index, const QImage& image);
  void NativeDelete(int index);
  void CheckIndex(int index, int limit) const;

  QImage FitImage(const QImage& image) const;
  QImage RenderIcon(const QIcon& icon) const;

 private:
  int FWidth;
  int FHeight;
  std::vector<QImage> FImages;
};

// The process-wide replacement of image-list drawing: called first by every Draw; true
// when it drew the image, false to let the list draw it itself. Installed once by the
// program at start-up (nullptr: none).
using TImageListDrawHook = bool (*)(const TCustomImageList& list, QPainter& painter, int x, int y, int index,
                                    bool enabled);
void SetImageListDrawHook(TImageListDrawHook hook);

// A plain image list, as forms place them.
class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};

// ARGB32 copies with the mask or mask colour turned into alpha.
QImage ImageWithMask(const QImage& image, const QImage& mask);
QImage ImageWithMaskColor(const QImage& image, TColor maskColor);

}  // namespace veltrum::toolkit
