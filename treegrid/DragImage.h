// TGTDragImage: the translucent picture that follows the pointer during a drag.
//
// Where the platform draws drag pictures itself (a drag with a data object: Qt's drag
// takes a pixmap), the prepared picture is handed over (SystemPixmap). Otherwise the
// picture is shown in a translucent frameless window of its own that moves with the
// pointer: the compositor blends it over what lies below, so nothing is captured from
// the screen and the tree repaints under it as usual. The picture fades towards its
// edges (per-pixel alpha from the fade mask) and a colour key makes the background
// transparent.
#pragma once

#include "platform/toolkit/Color.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace veltrum::grid {

class TBaseGridTree;

enum TGTDragMoveRestriction : std::uint8_t { dmrNone, dmrHorizontalOnly, dmrVerticalOnly };
using TGTDragImageStates = std::uint8_t;
inline constexpr TGTDragImageStates disHidden = 1u << 0;
inline constexpr TGTDragImageStates disInDrag = 1u << 1;
inline constexpr TGTDragImageStates disPrepared = 1u << 2;
inline constexpr TGTDragImageStates disSystemSupport = 1u << 3;

// Writes the fade mask into Target's alpha bytes: 255 * exp(-8 d) with d the distance
// from the centre over the longer side; pixels of Source in the colour key get 0.
void BuildFadeMask(const QImage& Source, QImage& Target, std::optional<QRgb> ColorKey);

class TGTDragImage {
 public:
  explicit TGTDragImage(TBaseGridTree* AOwner);
  ~TGTDragImage();
  TGTDragImage(const TGTDragImage&) = delete;
  TGTDragImage& operator=(const TGTDragImage&) = delete;

  // ImagePosition and HotSpot in screen coordinates. With a data object the platform
  // draws the picture (see SystemPixmap).
  void PrepareDrag(const QImage& DragImage, QPoint ImagePosition, QPoint HotSpot, bool HasDataObject);
  bool DragTo(QPoint P, bool ForceRepaint = false);
  void ShowDragImage();
  void HideDragImage();
  void EndDrag();
  QRect GetDragImageRect() const;
  bool WillMoveTo(QPoint P) const;
  bool Visible() const { return (FStates & (disHidden | disInDrag | disPrepared | disSystemSupport)) == (disInDrag | disPrepared); }
  // The picture as it is shown: its colours with the blended alpha (premultiplied).
  QImage BlendedImage() const;
  // The picture for the platform's drag and the hot spot inside it.
  QPixmap SystemPixmap() const;
  QPoint SystemHotSpot() const { return FSystemHotSpot; }

  std::optional<toolkit::TColor> ColorKey;
  bool Fade = false;
  TGTDragMoveRestriction MoveRestriction = dmrNone;
  int PostBlendBias = 0;  // -128..127
  int PreBlendBias = 0;   // -128..127
  int Transparency = 128;  // 0..255
  TGTDragImageStates States() const { return FStates; }
  QPoint ImagePosition() const { return FImagePosition; }
  QPoint LastPosition() const { return FLastPosition; }
  // The window showing the picture (null while hidden or drawn by the platform).
  QWidget* Window() const { return FWindow; }

 private:
  void UpdateWindow();
  TBaseGridTree* FOwner;
  QImage FDragImage;
  QPoint FImagePosition;
  QPoint FLastPosition;
  QPoint FSystemHotSpot;
  TGTDragImageStates FStates = 0;
  QPointer<QWidget> FWindow;
};

}  // namespace veltrum::grid
