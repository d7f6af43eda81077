// The light or dark appearance of the main window, and the option commands that only
// switch a view and save at once.
#include <QAction>
#include <QActionGroup>
#include <QApplication>

#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/gridview/TreeGridViewCalls.h"
#include "components/VlGradient.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSettings.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/WindowFit.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::SetupVeltrumTheme(int forcetheme) {
  viewOptions_->UITheme = NormaliseUITheme(forcetheme == -1 ? settings_->ReadInteger(u"uitheme", 0) : forcetheme);
  DarkAppearance = DarkAppearanceFor(viewOptions_->UITheme, viewOptions_->UITheme == 0 && IsDesktopDarkMode());
  ApplyAppearance(*qApp, DarkAppearance);
  viewOptions_->SelectionColor = SelectionColorFor(DarkAppearance, QApplication::palette());
  if (DarkAppearance) {
    updatePanelGradient->SetEndColor(viewOptions_->SelectionColor);
    updatePanelGradient->SetStartColor(formatting::ScaleLuminance(viewOptions_->SelectionColor, 0.8));
  } else {
    updatePanelGradient->SetEndColor(toolkit::clWhite);
    updatePanelGradient->SetStartColor(0x00FFFF);
  }
  for (TTreeGridView* grid : {vst, vstExt, vstFiles}) SetRowSelectionColor(*grid, viewOptions_->SelectionColor);
  brandGradient->setVisible(!DarkAppearance);
  scanPanelGradient->setVisible(!DarkAppearance);
}

void TfrmVeltrumMain::onDisplayUnitChanged() {
  // Numbers in another unit have other widths: their columns fit them again, as after a
  // scan, from the user's widths.
  Views().RefitNumbers();
  Treemap().RefitFileTypeNumbers();
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) RepaintRows(*grid);
  UpdateDriveInfo();
  Views().UpdateStatusTexts();
  SaveSettings();
}

void TfrmVeltrumMain::onShowTreemapToggled() {
  panTreemap->setVisible(actShowTreemap->isChecked());
  SaveSettings();
}

void TfrmVeltrumMain::onShowFileTypesToggled() {
  panExt->setVisible(actShowFileTypes->isChecked());
  fit_->SidePane().Fit();
  SaveSettings();
}

}  // namespace veltrum::mainwindow
