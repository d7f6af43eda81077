// A one-line label for text of any length (paths, status lines): it shows what fits,
// with an ellipsis where the rest was left out, and never asks its layout for more than
// an ellipsis' width, so a long text never widens the window. Given room it still shows
// the whole text: its preferred width is the text's. text() stays the whole text.
#pragma once

#include <QLabel>

namespace veltrum::mainwindow {

class TElidedLabel : public QLabel {
 public:
  // Paths lose their middle (both ends tell where), status lines their end.
  enum class TElision { Middle, End };
  explicit TElidedLabel(QWidget* parent, TElision elision = TElision::End);

  // What the label shows at its present width.
  QString ShownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace veltrum::mainwindow
