// The tree's own check images, drawn by the widget style: blank, radio buttons
// unchecked and checked, check boxes unchecked, checked and mixed, and push buttons,
// each in the looks normal, hot, pressed and disabled.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace veltrum::grid {

const toolkit::TCustomImageList* TBaseGridTree::CheckImages() const {
  return FCheckImageKind == ckCustom ? FCustomCheckImages.List() : FOwnCheckImages.get();
}

void TBaseGridTree::SetCheckImageKind(int Value) {
  const TCheckImageKind kind = Value >= ckSystemDefault ? ckSystemDefault : ckCustom;
  if (kind == FCheckImageKind) return;
  if (FCheckImageKind == ckSystemDefault) FOwnCheckImages.reset();
  FCheckImageKind = kind;
  if (kind == ckSystemDefault && HandleAllocated()) BuildSystemCheckImages();
  if (HandleAllocated() && !IsUpdating() && !FLoading) viewport()->update();
}

void TBaseGridTree::SetCustomCheckImages(const toolkit::TCustomImageList* List) {
  if (!FCustomCheckImages.Set(List)) return;
  SetCheckImageKind(List ? ckCustom : ckSystemDefault);
  if (!FLoading) viewport()->update();
}

// A push button in one look (0 normal, 1 hot, 2 pressed, 3 disabled): the style's
// button face, a little wider and taller than a check box and one pixel in from both
// sides, with a grey drop-down arrow in its left half.
QImage TBaseGridTree::PushButtonImage(int Size, int Look) const {
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const int width = std::min(Size, static_cast<int>(std::lround(1.15 * Size))) - 2;
  const int height = std::min(Size, static_cast<int>(std::lround(1.1 * Size)));
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = QRect(1, 0, width, height);
  option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Sunken);
  option.state |= QStyle::State_Raised;
  switch (Look) {
    case 1: option.state |= QStyle::State_MouseOver; break;
    case 2: option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken; break;
    case 3: option.state &= ~QStyle::State_Enabled; break;
    default: break;
  }
  QPainter painter(&image);
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
  // The arrow in whole pixels, each row one pixel narrower on both sides.
  const int arrow = static_cast<int>(std::lround(0.28 * width));
  const int left = 1 + static_cast<int>(std::lround(0.22 * width));
  const int top = static_cast<int>(std::lround(0.33 * height));
  for (int row = 0; 2 * row < arrow; ++row)
    painter.fillRect(QRect(left + row, top + row, arrow - 2 * row, 1), QColor(128, 128, 128));
  return image;
}

void TBaseGridTree::BuildSystemCheckImages() {
  const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  const int size = std::max({width, height, 13});
  auto images = std::make_unique<toolkit::TCustomImageList>(nullptr, size, size);
  auto add = [&](const QImage& image) { images->AddIcon(QIcon(QPixmap::fromImage(image))); };
  QImage blank(size, size, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  add(blank);
  for (int i = 0; i < 20; ++i) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(0, 0, size, size);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Sunken);
    switch (i % 4) {
      case 1: option.state |= QStyle::State_MouseOver; break;
      case 2: option.state |= QStyle::State_Sunken; break;
      case 3: option.state &= ~QStyle::State_Enabled; break;
      default: break;
    }
    const bool checked = (i >= 4 && i < 8) || (i >= 12 && i < 16);
    option.state |= i >= 16 ? QStyle::State_NoChange : checked ? QStyle::State_On : QStyle::State_Off;
    QImage image = blank.copy();
    QPainter painter(&image);
    style()->drawPrimitive(i < 8 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option, &painter,
                           this);
    painter.end();
    add(image);
  }
  for (int look = 0; look < 4; ++look) add(PushButtonImage(size, look));
  FOwnCheckImages = std::move(images);
}

int TBaseGridTree::CheckImageWidth(PGridNode Node) const {
  const toolkit::TCustomImageList* images = CheckImages();
  if (!HasMisc(toCheckSupport) || !images || !Node || Node == FRoot || Node->CheckType == ctNone) return 0;
  return images->Width() + FImagesMargin;
}

}  // namespace veltrum::grid
