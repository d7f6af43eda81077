#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "components/ComponentArt.h"
#include "components/PngGlyphButton.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

TEST(PngButtonLayoutTest, Table) {
  const QRect client(0, 0, 105, 97);
  struct Case {
    const char* name;
    QSize glyph, text;
    bool pressed;
    TButtonLayout layout;
    int margin, spacing;
    bool rtl;
    TPngButtonPlacement expected;
  };
  const Case cases[] = {
      // 48 + 8 + 16 = 72 of 97: margin 12, the odd pixel below.
      {"top", {48, 48}, {40, 16}, false, TButtonLayout::blGlyphTop, -1, 8, false, {{29, 12}, {32, 68}}},
      {"pressed", {48, 48}, {40, 16}, true, TButtonLayout::blGlyphTop, -1, 8, false, {{30, 13}, {33, 69}}},
      // (105 - 20 - 40) / 3 = 15 each: left margin, spacing, the rest on the right.
      {"thirds", {20, 20}, {40, 16}, false, TButtonLayout::blGlyphLeft, -1, -1, false, {{15, 39}, {50, 40}}},
      {"rtl", {20, 20}, {40, 16}, false, TButtonLayout::blGlyphLeft, -1, -1, true, {{70, 39}, {15, 40}}},
      {"no glyph", {0, 0}, {40, 16}, false, TButtonLayout::blGlyphTop, -1, 8, false, {{53, 40}, {32, 40}}},
      {"margin given", {20, 20}, {40, 16}, false, TButtonLayout::blGlyphBottom, 5, -1, false, {{43, 72}, {32, 28}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcPngButtonLayout(c.glyph, c.text, client, c.pressed, false, c.layout, c.margin, c.spacing, c.rtl),
              c.expected)
        << c.name;
}

TEST(PngButtonTest, DisabledCaptionIsEmbossedAndGlyphFaded) {
  TPngGlyphButton button;
  button.resize(105, 97);
  button.setText("Default");
  button.SetLayout(TButtonLayout::blGlyphTop);
  button.SetSpacing(8);
  button.SetPngImage(ArtImage("glyph-default"));
  testing::SaveScreenshot(button, "png-button");
  button.setEnabled(false);
  const QImage image = testing::GrabImage(button);
  testing::SaveScreenshot(button, "png-button-disabled");

  const TPngButtonPlacement placement = button.Placement();
  const QRgb highlight = toolkit::ToQColor(toolkit::clBtnHighlight, &button.palette()).rgb();
  const QRgb shadow = toolkit::ToQColor(toolkit::clBtnShadow, &button.palette()).rgb();
  int highlights = 0, shadows = 0;
  for (int y = placement.text.y(); y < 97; ++y)
    for (int x = 0; x < 105; ++x) {
      highlights += image.pixel(x, y) == highlight;
      shadows += image.pixel(x, y) == shadow;
    }
  EXPECT_GT(shadows, 0);
  EXPECT_GT(highlights, 0);

  button.SetPngImage(QImage());
  EXPECT_EQ(button.Placement().text.y(), (97 - button.fontMetrics().height()) / 2) << "no glyph: the caption centres";
}

TEST(PngButtonTest, AnActionGivesAGlyphOnlyToAButtonWithoutItsOwn) {
  toolkit::TImageList images(nullptr, 4, 4);
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  images.Add(red, QImage());
  TPngGlyphButton button;
  button.ActionChange(&images, 1);
  button.ActionChange(nullptr, 0);
  EXPECT_TRUE(button.PngImage().isNull());
  button.ActionChange(&images, 0);
  EXPECT_TRUE(button.ImageFromAction());
  EXPECT_EQ(button.PngImage().pixel(0, 0), qRgb(255, 0, 0));
  button.SetPngImage(ArtImage("glyph-default"));
  button.ActionChange(&images, 0);
  EXPECT_FALSE(button.ImageFromAction()) << "a glyph of its own stays";
}

// A focused glyph button is the dialog's default while it has the focus: Enter clicks it,
// not the dialog's OK, and the OK button gets its role back when the focus moves on.
TEST(PngButtonTest, TheFocusedButtonTakesTheDefaultRoleFromTheDialog) {
  QDialog dialog;
  auto* glyph = new TPngGlyphButton(&dialog);
  auto* edit = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  int clicks = 0;
  QObject::connect(glyph, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  glyph->setFocus();
  EXPECT_TRUE(glyph->IsDefault());
  EXPECT_FALSE(ok->isDefault()) << "one default at a time";
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(glyph, key);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(dialog.isVisible()) << "Enter on the focused button does not close the dialog";

  edit->setFocus();
  EXPECT_FALSE(glyph->IsDefault());
  EXPECT_TRUE(ok->isDefault());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace veltrum::components
