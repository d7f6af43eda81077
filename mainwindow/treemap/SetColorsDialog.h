// TfrmSetColors, "Colors": edits the treemap's 13 palette colours, the extension lists of
// the first twelve, the colouring mode and the interface theme. The dialog only edits;
// the main window loads it, applies a theme tried in it at once (and takes it back on
// Cancel), and on OK stores what it reads back.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "mainwindow/treemap/core/TreemapColors.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltrum::components {
class TcpColorList;
class TSatLumHuePicker;
class TPngGlyphButton;
}

namespace veltrum::mainwindow {

class TfrmSetColors final : public QDialog {
 public:
  explicit TfrmSetColors(QWidget* parent = nullptr);

  // Mode, theme, the 13 colours named "1".."13" and the extension lists.
  void Load(const treemap::TTreemapColors& colors, int uiTheme);
  treemap::TTM_PALLETE Palette() const;
  treemap::TTM_FILEEXTENSIONS ExtensionLists() const;  // list 13 always empty
  bool ColorBySize() const;
  int Theme() const;  // 0 when nothing is chosen

  // The nine distinct colours, then dark grey for entries 9 to 12.
  static treemap::TTM_PALLETE ColorBlindPalette();

  // Applies a theme chosen in the combo box to the whole program at once.
  std::function<void(int theme)> OnThemeChange;

  void onColourModeChanged();
  void selectPaletteEntryOfExtension(int n);  // n: 1..13
  void restoreDefaultPalette();
  void useColourBlindPalette();
  void restoreDefaultExtensions();

  QComboBox* cbTheme = nullptr;
  QRadioButton *rbSize = nullptr, *rbExtension = nullptr;
  components::TcpColorList* clPalette = nullptr;
  components::TSatLumHuePicker* slh = nullptr;
  std::array<QLineEdit*, treemap::kTreemapPaletteSize> edExt{};
  QLabel* lblExtensions = nullptr;
  QPushButton* btnDefaultExt = nullptr;
  components::TPngGlyphButton *btnDefault = nullptr, *btnColorBlind = nullptr;
  QPushButton *btnOK = nullptr, *btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QLayout* BuildPaletteColumn();
  void SetCaptions();
  // The picker follows the selected entry (the list's selection replaces a polling timer).
  void SyncPicker();
  void onPickerColourChanged();
  void SetPalette(const treemap::TTM_PALLETE& palette);

  int pickerEntry_ = -1;  // the entry the picker shows; -1: none
  bool syncing_ = false;  // the picker is being set from the list: no write-back
};

}  // namespace veltrum::mainwindow
