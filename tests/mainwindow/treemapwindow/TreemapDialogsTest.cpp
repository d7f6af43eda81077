// The colours dialog and the treemap image size dialog: what they store, presets, Cancel,
// and their look in the light and the dark appearance. No dialog ever waits for a person:
// the modal runner answers for it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../window/WindowFixture.h"
#include "components/PngGlyphButton.h"
#include "components/VlValidateEdit.h"
#include "components/pickers/ColorList.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/treemap/ExportTreemapDialog.h"
#include "mainwindow/treemap/SetColorsDialog.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {
namespace {

class TreemapDialogs : public test::WindowTest {
 protected:
  void TearDown() override {
    SetModalRunner({});
    test::WindowTest::TearDown();
  }
  static std::string Line(const std::string& key, const std::string& value) { return key + "=" + value; }
  // One section of the settings file, from its header to the end of its last value.
  static std::string Section(const std::string& ini, const std::string& name) {
    const auto start = ini.find("[" + name + "]");
    if (start == std::string::npos) return {};
    const auto end = ini.find("\n\n", start);
    return ini.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }
};

TEST_F(TreemapDialogs, ImageSizeStartsAt1920x1080AndStoresEvenOnCancel) {
  auto window = MakeWindow();
  {
    TfrmExportTreemap dialog(window->appStoreINI(), window.get());
    dialog.show();  // as the modal run does: the form storage restores now
    const TTreemapImageChoice first = dialog.Choice();
    EXPECT_EQ(first.Width, 1920);
    EXPECT_EQ(first.Height, 1080);
    EXPECT_FALSE(first.Grey);
    EXPECT_TRUE(dialog.SizeError().isEmpty());
    dialog.onTreemapSizePreset(QStringLiteral("3&840x2160"));  // an accelerator the toolkit added
    EXPECT_EQ(dialog.Choice().Width, 3840);
    EXPECT_EQ(dialog.Choice().Height, 2160);
    dialog.onTreemapSizePreset(QStringLiteral("no size"));
    EXPECT_EQ(dialog.Choice().Width, 3840);
    dialog.cbShadesofGray->setChecked(true);
    dialog.btnCancel->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  // The form storage's section: the version first, then the listed properties in order.
  window->appStoreINI().Flush();
  EXPECT_EQ(Section(ReadIni(), "frmExportTreemap"),
            "[frmExportTreemap]\nFormVersion=0\ncbShadesofGray_Checked=TRUE\n"
            "edWidth_Text=3840\nedHeight_Text=2160\n");
  TfrmExportTreemap again(window->appStoreINI(), window.get());
  again.show();
  EXPECT_EQ(again.Choice().Height, 2160);
  EXPECT_TRUE(again.Choice().Grey);
  // Sizes no bitmap may have come back with a message instead of an allocation.
  for (const char* size : {"0", "-5", "100000"}) {
    again.edWidth->SetText(QString::fromLatin1(size));
    EXPECT_FALSE(again.SizeError().isEmpty()) << size;
  }
  again.edWidth->SetText(QStringLiteral("30000"));
  again.edHeight->SetText(QStringLiteral("30000"));  // each side allowed, the memory is not
  EXPECT_FALSE(again.SizeError().isEmpty());
  again.reject();
}

TEST_F(TreemapDialogs, ColorBlindThenOkStoresEverythingAndCancelRestoresTheTheme) {
  auto window = MakeWindow();
  SetModalRunner([](QDialog& dialog) {
    auto& colors = static_cast<TfrmSetColors&>(dialog);
    colors.btnColorBlind->click();
    colors.rbExtension->click();
    colors.edExt[0]->setText(QStringLiteral("flac"));
    return static_cast<int>(QDialog::Accepted);
  });
  window->actSetColors->trigger();
  const std::string ini = ReadIni();  // flushed by OK
  for (int i = 9; i <= 12; ++i)
    EXPECT_NE(ini.find(Line("color" + std::to_string(i), std::to_string(0x202020))), std::string::npos) << ini;
  EXPECT_NE(ini.find(Line("tmfileextensions1", "flac")), std::string::npos);
  EXPECT_NE(ini.find("tmfileextensions13="), std::string::npos);
  EXPECT_NE(ini.find(Line("treemapcolorbysize", "FALSE")), std::string::npos);
  EXPECT_NE(ini.find("uitheme=0"), std::string::npos);
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_pallete[0], 0xEECC88u);
  EXPECT_EQ(window->ViewOptions().TreemapColors.FixedListOf(u".flac"), 0);

  // Cancel after trying "Dark": the stored theme (light here) comes back.
  SetModalRunner([](QDialog& dialog) {
    auto& colors = static_cast<TfrmSetColors&>(dialog);
    colors.cbTheme->setCurrentIndex(2);
    colors.OnThemeChange(2);
    EXPECT_TRUE(DarkAppearance);
    return static_cast<int>(QDialog::Rejected);
  });
  window->actSetColors->trigger();
  EXPECT_FALSE(DarkAppearance);
}

TEST_F(TreemapDialogs, PickerEditsOnlyTheSelectedEntry) {
  TfrmSetColors dialog;
  treemap::TTreemapColors colors;
  dialog.Load(colors, 0);
  dialog.show();
  dialog.clPalette->setCurrentRow(2);
  const treemap::TTM_PALLETE before = dialog.Palette();
  dialog.restoreDefaultPalette();
  EXPECT_EQ(dialog.Palette(), treemap::DefaultTreemapPalette());
  dialog.selectPaletteEntryOfExtension(5);
  EXPECT_EQ(dialog.clPalette->currentRow(), 4);
  EXPECT_EQ(dialog.Palette(), before);  // switching entries writes nothing back
}

// Enter on a focused preset button applies that preset; the dialog stays open, and OK
// is the default again once the focus has moved on.
TEST_F(TreemapDialogs, EnterOnAFocusedPresetButtonAppliesItAndKeepsTheDialog) {
  TfrmSetColors dialog;
  treemap::TTreemapColors colors;
  dialog.Load(colors, 0);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.btnColorBlind->setFocus();
  QTest::keyClick(dialog.btnColorBlind, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Palette(), TfrmSetColors::ColorBlindPalette());
  dialog.clPalette->setFocus();
  EXPECT_TRUE(dialog.btnOK->isDefault());
}

TEST_F(TreemapDialogs, Screenshots) {
  auto window = MakeWindow();
  for (const int theme : {1, 2}) {
    window->SetupVeltrumTheme(theme);
    const std::string suffix = theme == 2 ? "dark" : "light";
    TfrmSetColors colors(window.get());
    colors.Load(window->ViewOptions().TreemapColors, theme);
    colors.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&colors));
    SaveShot(colors.grab().toImage(), "colors-dialog-" + suffix + ".png");
    TfrmExportTreemap size(window->appStoreINI(), window.get());
    size.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&size));
    SaveShot(size.grab().toImage(), "image-size-dialog-" + suffix + ".png");
    size.reject();
  }
  window->SetupVeltrumTheme(1);
}

// The size edits keep Escape only while it has something to take back.
TEST_F(TreemapDialogs, EscapeInTheWidthClosesTheImageDialog) {
  auto window = MakeWindow();
  TfrmExportTreemap dialog(window->appStoreINI(), window.get());
  dialog.show();
  dialog.edWidth->setFocus();
  QTest::keyClick(dialog.edWidth, Qt::Key_5);
  QTest::keyClick(dialog.edWidth, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible()) << "the first Escape takes the typing back";
  EXPECT_EQ(dialog.Choice().Width, 1920);
  QTest::keyClick(dialog.edWidth, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The window manager elides a title that does not fit beside its buttons.
TEST_F(TreemapDialogs, TheImageDialogIsWideEnoughForItsTitle) {
  auto window = MakeWindow();
  TfrmExportTreemap dialog(window->appStoreINI(), window.get());
  QFont titleFont = dialog.font();
  titleFont.setBold(true);
  EXPECT_GT(dialog.width(), QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + 100);
}

}  // namespace
}  // namespace veltrum::mainwindow

