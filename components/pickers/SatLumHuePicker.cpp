#include "components/pickers/SatLumHuePicker.h"

#include <QPainter>

#include "components/VlFixedEditPopUp.h"

namespace veltrum::components {

namespace {
constexpr int kBarWidth = 40;
}

TSatLumHuePicker::TSatLumHuePicker(QWidget* parent)
    : QWidget(parent),
      FHPicker(new THueBarPicker(this)),
      FSLPicker(new TSatLumPicker(this)),
      FSLHint(QStringLiteral("S: %hslS L: %l\rHex: %hex")),
      FHHint(QStringLiteral("Hue: %h")) {
  SetParentBackground(true);
  FHPicker->SetLayout(TTrackBarLayout::lyVertical);
  FHPicker->SetArrowPlacement(TSliderPlacement::spBoth);
  FHPicker->SetNewArrowStyle(true);
  FHPicker->OnChange = [this](QObject*) { HueChanged(); };
  auto forward = [this](QObject*, Qt::KeyboardModifiers modifiers, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, modifiers, x, y);
  };
  FHPicker->OnMouseMove = forward;
  FSLPicker->SetSelectedColor(255);
  FSLPicker->OnChange = [this](QObject*) { SquareChanged(); };
  FSLPicker->OnMouseMove = forward;
  // A right click shows the part's menu (see SetPartMenu).
  const auto showMenu = [](QWidget* part, const QPointer<QMenu>& menu) {
    connect(part, &QWidget::customContextMenuRequested, part, [part, &menu](const QPoint& at) {
      if (menu) ShowPopupMenu(menu, part->mapToGlobal(at));
    });
  };
  showMenu(FHPicker, FHMenu);
  showMenu(FSLPicker, FSLMenu);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(FHPicker);
  resize(297, 271);
}

void TSatLumHuePicker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar keeps its width at the right edge; the square keeps its margins.
  FHPicker->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
  FSLPicker->setGeometry(0, 8, std::max(0, width() - kBarWidth - 2), std::max(0, height() - 16));
}

void TSatLumHuePicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(*this, painter);
}

void TSatLumHuePicker::ReportChange() {
  FHValue = FHPicker->Hue();
  FSValue = FSLPicker->Saturation();
  FLValue = FSLPicker->Luminance();
  const TColor colour = FSLPicker->SelectedColor();
  FRValue = toolkit::GetRValue(colour);
  FGValue = toolkit::GetGValue(colour);
  FBValue = toolkit::GetBValue(colour);
  Fire(OnChange, this);
}

void TSatLumHuePicker::HueChanged() {
  FSLPicker->SetHue(FHPicker->Hue());
  ReportChange();
}

void TSatLumHuePicker::SquareChanged() {
  FSelectedColor = FSLPicker->SelectedColor();
  ReportChange();
}

void TSatLumHuePicker::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  FHPicker->SetHue(HSLHueOf(value));
  FSLPicker->SetSelectedColor(value);
}

void TSatLumHuePicker::SetHValue(int value) {
  FHValue = value;
  FSLPicker->SetHue(value);
  FHPicker->SetHue(value);
}

void TSatLumHuePicker::SetSValue(int value) {
  FSValue = value;
  FSLPicker->SetSaturation(value);
}

void TSatLumHuePicker::SetLValue(int value) {
  FLValue = value;
  FSLPicker->SetLuminance(value);
}

void TSatLumHuePicker::SetRValue(int value) {
  FRValue = value;
  SetSelectedColor(toolkit::RGB(FRValue, FGValue, FBValue));
}

void TSatLumHuePicker::SetGValue(int value) {
  FGValue = value;
  SetSelectedColor(toolkit::RGB(FRValue, FGValue, FBValue));
}

void TSatLumHuePicker::SetBValue(int value) {
  FBValue = value;
  SetSelectedColor(toolkit::RGB(FRValue, FGValue, FBValue));
}

void TSatLumHuePicker::SetHPickerHintFormat(const QString& value) {
  FHHint = value;
  FHPicker->SetHintFormat(value);
}

void TSatLumHuePicker::SetSLPickerHintFormat(const QString& value) {
  FSLHint = value;
  FSLPicker->SetHintFormat(value);
}

void TSatLumHuePicker::SetHPickerPopupMenu(QMenu* value) { SetPartMenu(*FHPicker, FHMenu, value); }
void TSatLumHuePicker::SetSLPickerPopupMenu(QMenu* value) { SetPartMenu(*FSLPicker, FSLMenu, value); }

void TSatLumHuePicker::SetPartMenu(QWidget& part, QPointer<QMenu>& menu, QMenu* value) {
  menu = value;
  // Without a menu of its own a part leaves the right click to the picker's parent.
  part.setContextMenuPolicy(value ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TSatLumHuePicker::SetHPickerCursor(toolkit::TCursor value) {
  FHCursor = value;
  toolkit::SetControlCursor(*FHPicker, value);
}

void TSatLumHuePicker::SetSLPickerCursor(toolkit::TCursor value) {
  FSLCursor = value;
  toolkit::SetControlCursor(*FSLPicker, value);
}

}  // namespace veltrum::components
