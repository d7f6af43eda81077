#include "treegrid/detail/BorderFrameStyle.h"

#include <QApplication>
#include <QStyleOption>

namespace veltrum::grid::detail {

TBorderFrameStyle::TBorderFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

QRect TBorderFrameStyle::subElementRect(SubElement Element, const QStyleOption* Option, const QWidget* Widget) const {
  // The frame's contents, which the scroll area lays its bars and rows out in.
  if (Element == SE_ShapedFrameContents && Option) return Option->rect.marginsRemoved(FMargins);
  return QProxyStyle::subElementRect(Element, Option, Widget);
}

}  // namespace veltrum::grid::detail
