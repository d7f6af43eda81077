// The treemap's dialogs. Colors: a theme tried in the dialog is taken back on Cancel; OK
// stores palette, extension lists, mode and theme and redraws with them. The image size
// dialog: what the export draws.
#include <QAction>

#include "localisation/TextCatalog.h"
#include "mainwindow/ExportTreemapDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ModalDialogs.h"
#include "mainwindow/SetColorsDialog.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/WindowSettings.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::editTreemapColors() {
  TfrmSetColors dialog(this);
  dialog.Load(viewOptions_->TreemapColors, viewOptions_->UITheme);
  dialog.OnThemeChange = [this](int theme) { SetupVeltrumTheme(theme); };
  if (RunModalDialog(dialog) != QDialog::Accepted) {
    SetupVeltrumTheme(-1);  // undo a theme tried in the dialog
    return;
  }
  viewOptions_->TreemapColors.bColorBySize = dialog.ColorBySize();
  viewOptions_->UITheme = dialog.Theme();
  settings_->WriteInteger(u"uitheme", viewOptions_->UITheme);
  settings_->WriteBoolean(std::u16string_view(u"treemapcolorbysize"), viewOptions_->TreemapColors.bColorBySize);
  viewOptions_->TreemapColors.tm_pallete = dialog.Palette();
  viewOptions_->TreemapColors.tm_fileextensions = dialog.ExtensionLists();
  for (int i = 0; i < treemap::kTreemapPaletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    settings_->WriteInteger(treemap::TreemapColorKey(i).toStdU16String(),
                            static_cast<int>(viewOptions_->TreemapColors.tm_pallete[entry]));
    settings_->WriteString(treemap::TreemapExtensionListKey(i + 1).toStdU16String(),
                           viewOptions_->TreemapColors.tm_fileextensions[entry]);
  }
  viewOptions_->TreemapColors.LoadFixedExtColors();
  viewOptions_->TreemapColors.ResetColorCache();
  DrawTreemap(false, true);
  vstExt->InvalidateTree();
  appStoreINI_->Flush();
}

std::optional<TTreemapImageChoice> TfrmVeltrumMain::RunTreemapImageDialog() {
  TfrmExportTreemap dialog(*appStoreINI_, this);
  if (RunModalDialog(dialog) != QDialog::Accepted) return std::nullopt;
  if (const QString error = dialog.SizeError(); !error.isEmpty()) {
    MessageDlg(l10n::Translate(QStringLiteral("Error")) + QStringLiteral(": ") + error, TMsgDlgType::mtError, mbOK);
    return std::nullopt;
  }
  return dialog.Choice();
}

}  // namespace veltrum::mainwindow
