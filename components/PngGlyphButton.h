// TPngGlyphButton: a push button with a PNG glyph beside its caption. It paints the
// style's push-button panel and places glyph and caption itself (CalcPngButtonLayout);
// a disabled button shows its glyph faded or greyed and its caption embossed.
//
// While it has the focus the button is its window's default button: the push buttons
// that were default give up the role until the focus leaves it, and Enter or Return
// clicks it, as a focused push button of a dialog does.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "components/PngHelpers.h"

namespace veltrum::components {

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TPngButtonPlacement {
  QPoint glyph;
  QPoint text;
  bool operator==(const TPngButtonPlacement&) const = default;
};

// Sizes in pixels; margin and spacing -1 mean "centre" and "split the free space".
TPngButtonPlacement CalcPngButtonLayout(QSize glyphSize, QSize textSize, const QRect& client, bool pressed, bool down,
                                        TButtonLayout layout, int margin, int spacing, bool rightToLeft);

class TPngGlyphButton : public QAbstractButton {
 public:
  explicit TPngGlyphButton(QWidget* parent = nullptr);
  ~TPngGlyphButton() override;

  const QImage& PngImage() const { return FPngImage; }
  // A null image leaves the button without a glyph.
  void SetPngImage(const QImage& value);
  TPngOptions PngOptions() const { return FPngOptions; }
  void SetPngOptions(TPngOptions value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  bool IsDefault() const { return FIsFocused; }
  // The button became or stopped being the default button: repaints when that changes.
  void SetDefault(bool value);

  // The button's action changed and names an image of the list: the glyph becomes that
  // image when the button has none or its glyph came from an action itself. A missing
  // list or an index outside it leaves the glyph alone.
  void ActionChange(const toolkit::TCustomImageList* images, int imageIndex);
  bool ImageFromAction() const { return FImageFromAction; }

  QSize sizeHint() const override;
  TPngButtonPlacement Placement() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize CaptionSize() const;
  void TakeDefaultRole();
  void GiveBackDefaultRole();

  QImage FPngImage;
  TPngOptions FPngOptions = pngBlendOnDisabled;
  TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FMouseInControl = false;
  bool FIsFocused = false;
  bool FImageFromAction = false;
  std::vector<QPointer<QPushButton>> FDefaultsTakenOver;  // to get the role back
};

}  // namespace veltrum::components
