// The language command: pick a language from the installed catalogues, switch to it at
// once, set every caption again and save.
#include <QDialog>

#include "localisation/TextCatalog.h"
#include "mainwindow/gridview/TreeGridViewCalls.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/ColumnLayout.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/SelectLanguageDialog.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::chooseLanguage() {
  if (Busy()) return;  // the target list is rebuilt: not under a scan
  TfrmSelectLanguage dialog(this);
  dialog.SetupLanguages(Startup().InterfaceLanguage, Startup().LocaleFolder);
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  Startup().InterfaceLanguage = dialog.SelectedLanguageCode;
  l10n::SwitchLanguage(Startup().InterfaceLanguage);
  DoFormLocalisation(true);
  FitColumnsToWords(*this);  // the new titles, where a column is too narrow for them
  Views().RefitNumbers();  // and the figures in the new language's format, dates included
  Treemap().RefitFileTypeNumbers();
  SaveSettings();
  Treemap().FetchTypeNamesAnew();
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) RepaintRows(*grid);
}

}  // namespace veltrum::mainwindow
