// The style of a tree whose border holds bevels or a border width: the application's
// style, except that the frame is as wide on each edge as that edge's border is. Qt gives
// a frame one width all round, which would push the rows in by the widest edge's room.
#pragma once

#include <QMargins>
#include <QProxyStyle>

namespace veltrum::grid::detail {

class TBorderFrameStyle : public QProxyStyle {
 public:
  TBorderFrameStyle();
  // The frame's width on each edge, window border included.
  void SetFrameMargins(const QMargins& Margins) { FMargins = Margins; }
  QRect subElementRect(SubElement Element, const QStyleOption* Option, const QWidget* Widget) const override;

 private:
  QMargins FMargins;
};

}  // namespace veltrum::grid::detail
