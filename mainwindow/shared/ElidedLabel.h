// A one-line label for text of any length (paths, status lines): it shows what fits,
// with an ellipsis where the rest was left out, and never asks its layout for more than
// a few characters' width, so a long text never widens the window. Given room it still
// shows the whole text: its preferred width is the text's. text() stays the whole text,
// and while part of it is left out the whole text is the label's tooltip.
#pragma once

#include <QLabel>

namespace veltrum::mainwindow {

class TElidedLabel : public QLabel {
 public:
  // Paths lose their middle (both ends tell where), status lines their end.
  enum class TElision { Middle, End };
  // keepCharacters: the width of so many average characters is kept before the label
  // elides (a short tag such as "<Folder>" stays whole).
  explicit TElidedLabel(QWidget* parent, TElision elision = TElision::End, int keepCharacters = 0);

  // What the label shows at its present width.
  QString ShownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Qt::TextElideMode mode_;
  int keepCharacters_;
};

}  // namespace veltrum::mainwindow
