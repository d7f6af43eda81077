// The drag picture: prepared once per drag, then moved with the pointer in its own
// translucent window (or handed to the platform's drag).
#include "treegrid/DragImage.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/DrawingUtils.h"

#include <QPainter>

#include <cmath>

namespace veltrum::grid {

namespace {

// A frameless top-level window that shows a premultiplied picture and lets the
// pointer through.
class TDragImageWindow : public QWidget {
 public:
  TDragImageWindow(QWidget* owner, QImage image)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
        image_(std::move(image)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(image_.size());
  }
  void SetImage(QImage image) {
    image_ = std::move(image);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

int ClampByte(int value) { return std::clamp(value, 0, 255); }

}  // namespace

void BuildFadeMask(const QImage& Source, QImage& Target, std::optional<QRgb> ColorKey) {
  const int W = Target.width();
  const int H = Target.height();
  const double M = std::max(W, H);
  const int CX = W / 2;
  const int CY = H / 2;
  for (int y = 0; y < H; ++y) {
    auto* target = reinterpret_cast<QRgb*>(Target.scanLine(y));
    const auto* source = y < Source.height() ? reinterpret_cast<const QRgb*>(Source.constScanLine(y)) : nullptr;
    for (int x = 0; x < W; ++x) {
      int alpha = 0;
      const bool keyed = ColorKey && source && x < Source.width() && (source[x] & 0xFFFFFF) == (*ColorKey & 0xFFFFFF);
      if (!keyed) {
        const double dx = (x - CX) / M;
        const double dy = (y - CY) / M;
        alpha = static_cast<int>(std::lround(255.0 * std::exp(-8.0 * std::sqrt(dx * dx + dy * dy))));
      }
      target[x] = (target[x] & 0x00FFFFFF) | (static_cast<QRgb>(alpha) << 24);
    }
  }
}

TGTDragImage::TGTDragImage(TBaseGridTree* AOwner) : FOwner(AOwner) {}

TGTDragImage::~TGTDragImage() { EndDrag(); }

void TGTDragImage::PrepareDrag(const QImage& DragImage, QPoint ImagePosition, QPoint HotSpot, bool HasDataObject) {
  EndDrag();
  FStates &= ~disSystemSupport;
  QImage picture = DragImage.convertToFormat(QImage::Format_ARGB32);
  if (PreBlendBias != 0) {
    QImage biased(picture.size(), QImage::Format_ARGB32);
    biased.fill(0);
    BlendRect(&picture, biased, picture.rect(), QPoint(0, 0), rbConstantAlpha, 255, PreBlendBias);
    FDragImage = biased;
  } else {
    FDragImage = picture;
  }
  std::optional<QRgb> key;
  if (ColorKey) key = toolkit::ToQColor(*ColorKey, &FOwner->palette()).rgb();
  BuildFadeMask(picture, FDragImage, key);
  FImagePosition = ImagePosition;
  FLastPosition = HotSpot;
  if (HasDataObject) {
    // The platform's drag draws the picture, centred on the pointer as the system does.
    FStates |= disSystemSupport;
    FSystemHotSpot = QPoint(FDragImage.width() / 2, FDragImage.height() / 2);
    return;
  }
  FStates |= disHidden | disInDrag | disPrepared;
}

QImage TGTDragImage::BlendedImage() const {
  if (FDragImage.isNull()) return {};
  QImage shown(FDragImage.size(), QImage::Format_ARGB32);
  const bool masterAlpha = Fade || ColorKey.has_value();
  for (int y = 0; y < FDragImage.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(FDragImage.constScanLine(y));
    auto* target = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < FDragImage.width(); ++x) {
      const QRgb p = source[x];
      const int alpha = masterAlpha ? qAlpha(p) * Transparency / 255 : Transparency;
      target[x] = qRgba(ClampByte(qRed(p) + PostBlendBias), ClampByte(qGreen(p) + PostBlendBias),
                        ClampByte(qBlue(p) + PostBlendBias), alpha);
    }
  }
  return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPixmap TGTDragImage::SystemPixmap() const {
  if (!(FStates & disSystemSupport)) return {};
  return QPixmap::fromImage(BlendedImage());
}

void TGTDragImage::UpdateWindow() {
  if (!FWindow) {
    auto* window = new TDragImageWindow(FOwner, BlendedImage());
    FWindow = window;
  }
  FWindow->move(FImagePosition);
}

void TGTDragImage::ShowDragImage() {
  if (FStates != (disHidden | disInDrag | disPrepared)) return;
  FStates &= ~disHidden;
  UpdateWindow();
  FWindow->show();
}

void TGTDragImage::HideDragImage() {
  if (!Visible()) return;
  FStates |= disHidden;
  if (FWindow) FWindow->hide();
}

bool TGTDragImage::DragTo(QPoint P, bool ForceRepaint) {
  int deltaX = FLastPosition.x() - P.x();
  int deltaY = FLastPosition.y() - P.y();
  if (MoveRestriction == dmrHorizontalOnly) deltaY = 0;
  if (MoveRestriction == dmrVerticalOnly) deltaX = 0;
  const bool result = deltaX != 0 || deltaY != 0 || ForceRepaint;
  if (!result) return false;
  if (Visible()) {
    FImagePosition -= QPoint(deltaX, deltaY);
    UpdateWindow();
    if (ForceRepaint) FWindow->update();
  }
  FLastPosition = P;
  return true;
}

void TGTDragImage::EndDrag() {
  HideDragImage();
  FStates &= ~(disInDrag | disPrepared);
  if (FWindow) {
    FWindow->hide();
    FWindow->deleteLater();
    FWindow = nullptr;
  }
  FDragImage = QImage();
}

QRect TGTDragImage::GetDragImageRect() const {
  if (!Visible()) return {};
  return QRect(FImagePosition, FDragImage.size());
}

bool TGTDragImage::WillMoveTo(QPoint P) const {
  if (!Visible()) return false;
  switch (MoveRestriction) {
    case dmrHorizontalOnly:
      return P.x() != FLastPosition.x();
    case dmrVerticalOnly:
      return P.y() != FLastPosition.y();
    default:
      return P != FLastPosition;
  }
}

}  // namespace veltrum::grid
