// TSatLumHuePicker: a saturation-lightness square and a vertical hue bar as one control
// with one selected colour and one change event. Picking a hue re-paints the square for
// it; picking on the square selects the colour. The bar stays 40 pixels wide at the
// right edge, the square takes the rest; focus goes to the bar.
//
// Assigning SelectedColor with a new hue makes the bar and the square report the colour
// of that hue at the square's previous saturation and luminance before the square takes
// the value, so after one such assignment FSelectedColor holds that intermediate colour
// and a second assignment of the same value settles it (the colours dialog assigns twice).
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "components/ControlBackground.h"
#include "components/pickers/HueBarPicker.h"
#include "components/pickers/SatLumPicker.h"
#include "platform/toolkit/ScreenCursors.h"

namespace veltrum::components {

class TSatLumHuePicker : public QWidget {
 public:
  explicit TSatLumHuePicker(QWidget* parent = nullptr);

  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value);
  int HValue() const { return FHValue; }
  void SetHValue(int value);
  int SValue() const { return FSValue; }
  void SetSValue(int value);
  int LValue() const { return FLValue; }
  void SetLValue(int value);
  int RValue() const { return FRValue; }
  void SetRValue(int value);
  int GValue() const { return FGValue; }
  void SetGValue(int value);
  int BValue() const { return FBValue; }
  void SetBValue(int value);

  const QString& HPickerHintFormat() const { return FHHint; }
  void SetHPickerHintFormat(const QString& value);
  const QString& SLPickerHintFormat() const { return FSLHint; }
  void SetSLPickerHintFormat(const QString& value);
  // The context menus of the bar and of the square (not owned; none: no menu).
  QMenu* HPickerPopupMenu() const { return FHMenu; }
  void SetHPickerPopupMenu(QMenu* value);
  QMenu* SLPickerPopupMenu() const { return FSLMenu; }
  void SetSLPickerPopupMenu(QMenu* value);
  // The pointer shapes of the bar and of the square (numbers of the cursor table).
  toolkit::TCursor HPickerCursor() const { return FHCursor; }
  void SetHPickerCursor(toolkit::TCursor value);
  toolkit::TCursor SLPickerCursor() const { return FSLCursor; }
  void SetSLPickerCursor(toolkit::TCursor value);
  // The show-hint flag, which the halves take while they take their parent's.
  bool ShowHint() const { return toolkit::ShowHint(*this); }
  void SetShowHint(bool value) { toolkit::SetShowHint(*this, value); }
  // Whether the picker shows its parent's painting around its halves (the default) or its colour.
  bool ParentBackground() const { return components::ParentBackground(*this); }
  void SetParentBackground(bool value) { components::SetParentBackground(*this, value); }

  TColor GetColorUnderCursor() const { return FSLPicker->GetColorUnderCursor(); }
  QString GetHexColorUnderCursor() const { return FSLPicker->GetHexColorUnderCursor(); }
  QString GetSelectedHexColor() const { return ColorToHexText(FSelectedColor); }
  bool Manual() const { return FHPicker->Manual() || FSLPicker->Manual(); }

  THueBarPicker* HuePicker() const { return FHPicker; }
  TSatLumPicker* SquarePicker() const { return FSLPicker; }

  TNotifyEvent OnChange;
  std::function<void(QObject* sender, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static void SetPartMenu(QWidget& part, QPointer<QMenu>& menu, QMenu* value);
  void ReportChange();
  void HueChanged();
  void SquareChanged();

  THueBarPicker* FHPicker;
  TSatLumPicker* FSLPicker;
  TColor FSelectedColor = 255;
  int FHValue = 0;
  int FSValue = 255;
  int FLValue = 255;
  int FRValue = 255;
  int FGValue = 0;
  int FBValue = 0;
  QString FSLHint;
  QString FHHint;
  QPointer<QMenu> FSLMenu, FHMenu;
  toolkit::TCursor FSLCursor = toolkit::crDefault;
  toolkit::TCursor FHCursor = toolkit::crDefault;
};

}  // namespace veltrum::components
