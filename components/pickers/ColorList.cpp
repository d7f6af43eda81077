#include "components/pickers/ColorList.h"

#include <qdrawutil.h>

#include <QHelpEvent>
#include <QResizeEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "components/pickers/PickerControl.h"

namespace veltrum::components {

namespace {

// Hands every item to the list's own drawing, at the list's fixed item height.
class ColorItemDelegate : public QStyledItemDelegate {
 public:
  explicit ColorItemDelegate(TcpColorList* list) : QStyledItemDelegate(list), FList(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    FList->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), FList->ItemHeight()};
  }

 private:
  TcpColorList* FList;
};

}  // namespace

TcpColorList::TcpColorList(QWidget* parent) : QListWidget(parent) {
  SetHSLScale(360, 255, 255);
  setItemDelegate(new ColorItemDelegate(this));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
}

void TcpColorList::SetItemHeight(int value) {
  FItemHeight = value;
  doItemsLayout();
  ApplyIntegralHeight();
}

void TcpColorList::SetIntegralHeight(bool value) {
  FIntegralHeight = value;
  ApplyIntegralHeight();
}

void TcpColorList::ApplyIntegralHeight() {
  if (!FIntegralHeight || FItemHeight <= 0) return;
  const int frame = 2 * frameWidth();
  const int rows = std::max(1, (height() - frame) / FItemHeight);
  if (height() != frame + rows * FItemHeight) resize(width(), frame + rows * FItemHeight);
}

void TcpColorList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  ApplyIntegralHeight();
}

void TcpColorList::CheckIndex(int index) const {
  if (Colors.empty()) throw EcpColorListError("There is nothing to delete: the colour array's length is 0");
  if (index < 0 || index >= ColorCount())
    throw EcpColorListError(QStringLiteral("List index out of range (%1)").arg(index).toStdString());
}

void TcpColorList::UpdateColors(bool clear) {
  if (!clear && count() < ColorCount()) clear = true;  // too few items to rename: rebuild
  if (clear) {
    QListWidget::clear();
    for (const TcpColor& colour : Colors) addItem(colour.name);
    return;
  }
  for (int i = 0; i < ColorCount(); ++i) item(i)->setText(Colors[static_cast<std::size_t>(i)].name);
}

void TcpColorList::AddColor(const QString& name, TColor value, bool refresh) {
  Colors.push_back({name, value});
  if (refresh) UpdateColors(true);
}

void TcpColorList::ClearColors() {
  Colors.clear();
  UpdateColors(true);
}

void TcpColorList::DeleteColor(int index, bool refresh) {
  CheckIndex(index);
  Colors.erase(Colors.begin() + index);
  if (refresh) UpdateColors(true);
}

void TcpColorList::DeleteColorByName(const QString& name, bool all) {
  for (int i = ColorCount() - 1; i >= 0; --i) {
    if (Colors[static_cast<std::size_t>(i)].name.compare(name, Qt::CaseInsensitive) != 0) continue;
    DeleteColor(i, false);
    if (!all) break;
  }
  UpdateColors(true);
}

void TcpColorList::DeleteColorByValue(TColor value, bool all) {
  for (int i = ColorCount() - 1; i >= 0; --i) {
    if (Colors[static_cast<std::size_t>(i)].value != value) continue;
    DeleteColor(i, false);
    if (!all) break;
  }
  UpdateColors(true);
}

void TcpColorList::InsertColor(int index, const QString& name, TColor value) {
  if (index < 0 || index >= ColorCount())
    throw EcpColorListError(QStringLiteral("List index out of range (%1)").arg(index).toStdString());
  Colors.insert(Colors.begin() + index, TcpColor{name, value});
  UpdateColors(true);
}

QString TcpColorList::HintText(int index) const {
  if (index < 0 || index >= ColorCount()) return {};
  QString hint;
  bool handled = false;
  if (OnGetHint) OnGetHint(index, hint, handled);
  const TcpColor& colour = Colors[static_cast<std::size_t>(index)];
  return handled ? FormatColorHint(hint, colour.value) : colour.name;
}

void TcpColorList::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
  if (Colors.empty() || index < 0) return;
  const QPalette& colours = palette();
  auto themed = [&](TColor colour) { return toolkit::ToQColor(colour, &colours); };
  painter.save();
  painter.fillRect(rect, themed(selected ? toolkit::clHighlight : toolkit::clBtnFace));
  painter.setPen(themed(toolkit::clWindow));
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

  const TColor value = index < ColorCount() ? Colors[static_cast<std::size_t>(index)].value : toolkit::clBlack;
  QRect swatch(QPoint(rect.left() + 6, rect.top() + 6),
               QPoint(rect.left() + FItemHeight - 7, rect.top() + FItemHeight - 7));
  if (selected) {
    painter.setPen(themed(toolkit::clBackground));
    painter.setBrush(themed(toolkit::clWindow));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    swatch.adjust(2, 2, -2, -2);
    painter.fillRect(swatch, toolkit::ToQColor(BlendColors(value, toolkit::clBlack, 75)));
    swatch.adjust(1, 1, -1, -1);
    painter.fillRect(swatch, toolkit::ToQColor(BlendColors(value, toolkit::clBlack, 87)));
    swatch.adjust(1, 1, -1, -1);
    painter.fillRect(swatch, toolkit::ToQColor(value));
  } else {
    qDrawShadePanel(&painter, swatch, colours, true, 2);
    swatch.adjust(2, 2, -2, -2);
    painter.setPen(Qt::black);
    painter.setBrush(toolkit::ToQColor(value));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  }

  QFont font = this->font();
  font.setBold(true);
  QString text = item(index) ? item(index)->text() : QString();
  if (OnDrawCaption) OnDrawCaption(this, index, font, text, selected);
  painter.setFont(font);
  painter.setPen(themed(toolkit::clWindowText));
  const int textHeight = QFontMetrics(font).height();
  const int d = (FItemHeight - textHeight) / 2;
  const QRect textRect(QPoint(rect.left() + FItemHeight, rect.top() + d), QPoint(rect.right(), rect.bottom() - d));
  painter.drawText(textRect, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
  painter.restore();
}

bool TcpColorList::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(QPoint(mx, my));
    // Its re-show delay (2000 ms) outlasts the hint (1000 ms): nothing is up to re-show.
    if (ShowHint() && viewport()->rect().contains(mx, my) && index.isValid())
      QToolTip::showText(help->globalPos(), HintLines(HintText(index.row())), viewport(), visualRect(index), 1000);
    else
      event->ignore();
    return true;
  }
  return QListWidget::viewportEvent(event);
}

void TcpColorList::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  mx = event->position().toPoint().x();
  my = event->position().toPoint().y();
}

}  // namespace veltrum::components
