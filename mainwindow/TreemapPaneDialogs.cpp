// The treemap's dialogs. Colors: a theme tried in the dialog is taken back on Cancel; OK
// stores palette, extension lists, mode and theme and redraws with them. The image size
// dialog: what the export draws.
#include <QAction>

#include "localisation/TextCatalog.h"
#include "mainwindow/ExportTreemapDialog.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/ModalDialogs.h"
#include "mainwindow/SetColorsDialog.h"
#include "mainwindow/TreemapImageExport.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/detail/EnglishText.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {

void TTreemapPane::editTreemapColors() {
  treemap::TTreemapColors& colors = host_.Options.TreemapColors;
  TWindowSettings& settings = host_.Settings;
  TfrmSetColors dialog(&host_.Window);
  dialog.Load(colors, host_.Options.UITheme);
  dialog.OnThemeChange = [this](int theme) { host_.ApplyTheme(theme); };
  if (RunModalDialog(dialog) != QDialog::Accepted) {
    host_.ApplyTheme(-1);  // undo a theme tried in the dialog
    return;
  }
  colors.bColorBySize = dialog.ColorBySize();
  host_.Options.UITheme = dialog.Theme();
  settings.WriteInteger(u"uitheme", host_.Options.UITheme);
  settings.WriteBoolean(std::u16string_view(u"treemapcolorbysize"), colors.bColorBySize);
  colors.tm_pallete = dialog.Palette();
  colors.tm_fileextensions = dialog.ExtensionLists();
  for (int i = 0; i < treemap::kTreemapPaletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    settings.WriteInteger(treemap::TreemapColorKey(i).toStdU16String(), static_cast<int>(colors.tm_pallete[entry]));
    settings.WriteString(treemap::TreemapExtensionListKey(i + 1).toStdU16String(), colors.tm_fileextensions[entry]);
  }
  colors.LoadFixedExtColors();
  colors.ResetColorCache();
  DrawTreemap({.Force = true});
  treePage_.vstExt->InvalidateTree();
  host_.Store.Flush();
}

void TTreemapPane::ImageLook(TTreemapImageRequest& request) const {
  request.LabelFont = host_.Window.font();
  request.Shading.GradientEnabled = host_.Options.GradientEnabled;
}

treemap::TTreemapColors& TTreemapPane::Colors() { return host_.Options.TreemapColors; }

void TTreemapPane::ShowError(const QString& error) {
  ShowMessageDialog(&host_.Window, T("Error") + QStringLiteral(": ") + error, TMsgDlgType::mtError, mbOK);
}

std::optional<TTreemapImageChoice> TTreemapPane::RunTreemapImageDialog() {
  TfrmExportTreemap dialog(host_.Store, &host_.Window);
  if (RunModalDialog(dialog) != QDialog::Accepted) return std::nullopt;
  if (const QString error = dialog.SizeError(); !error.isEmpty()) {
    ShowError(error);
    return std::nullopt;
  }
  return dialog.Choice();
}

}  // namespace veltrum::mainwindow
