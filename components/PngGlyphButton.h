// TPngGlyphButton: a push button with a PNG glyph beside its caption. It paints the
// style's push-button panel and places glyph and caption itself (CalcPngButtonLayout);
// a disabled button shows its glyph faded or greyed and its caption embossed.
#pragma once

#include <QAbstractButton>
#include <QImage>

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

 private:
  QSize CaptionSize() const;

  QImage FPngImage;
  TPngOptions FPngOptions = pngBlendOnDisabled;
  TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FMouseInControl = false;
  bool FIsFocused = false;
  bool FImageFromAction = false;
};

}  // namespace veltrum::components
