// The treemap's paint box: shows the drawn 24-bit bitmap at its top-left corner (the
// picture of the image control) and, over it in the same pixel coordinates, whatever the
// window paints (the selection and hover outlines). Mouse and resize events go to the
// window's handlers; the widget decides nothing itself.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QMenu;
class QMouseEvent;
class QPainter;

namespace veltrum::mainwindow {

class TTreemapPaintBox final : public QWidget {
 public:
  explicit TTreemapPaintBox(QWidget* parent = nullptr);

  // The picture; a null image shows the background only.
  void SetPicture(QImage picture);
  const QImage& Picture() const { return picture_; }

  std::function<void(QPainter&)> OnPaint;  // after the picture
  std::function<void()> OnPictureShown;    // once a new picture has been painted
  std::function<void(QMouseEvent&)> OnMouseDown;
  std::function<void(QMouseEvent&)> OnMouseMove;
  std::function<void(QMouseEvent&)> OnDblClick;
  std::function<void()> OnMouseLeave;
  // True when handled; otherwise the widget's own menu opens. Either way the hint is
  // hidden first.
  std::function<bool(QPoint position)> OnContextPopup;
  std::function<void()> OnResize;
  QMenu* PopupMenu = nullptr;  // the paint box's own menu (not owned)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  bool newPicture_ = false;  // set until the picture's first paint
};

}  // namespace veltrum::mainwindow
