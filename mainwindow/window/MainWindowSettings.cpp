// Restoring and saving the main window's settings: the stored properties of its
// controls ("component_property" keys) and the window's own keys, all in the section
// "frmVeltrumMain". Every key is read on its own (TWindowSettings), so one damaged
// value costs only itself.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QComboBox>
#include <QLayout>
#include <QSplitter>
#include <QTabWidget>

#include <limits>
#include <string>

#include "localisation/TextCatalog.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSettings.h"
#include "mainwindow/window/ColumnLayout.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/StoredViewOptions.h"
#include "mainwindow/window/WindowFit.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormPlacementValues.h"
#include "storage/VlFormStorage.h"

namespace veltrum::mainwindow {
namespace {

void SetSecondPane(QSplitter* splitter, int size) {
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
  if (total <= 0) {
    splitter->setSizes({std::max(1, 1000 - size), size});
    return;
  }
  splitter->setSizes({std::max(0, total - size), size});
}

}  // namespace

// The properties the form storage keeps, as "component.property"; their keys read
// "component_property".
static const std::vector<std::u16string>& StoredProperties() {
  static const std::vector<std::u16string> properties{
      u"actDisplayBytes.Checked", u"actDisplayDynamic.Checked", u"actDisplayGB.Checked", u"actDisplayKB.Checked",
      u"actDisplayMB.Checked", u"actRunAsAdmin.Checked", u"cbDontShowWarning.Checked", u"rbMatchFilename.Checked",
      u"rbMatchPath.Checked", u"actCheckForUpdates.Checked", u"panTreemap.Height", u"panExt.Width",
      u"actShowAllocatedSize.Checked", u"actAutoScan.Checked", u"actShowFreeSpace.Checked",
      u"actDisplayTB.Checked", u"cbShowFolders.Checked", u"actShowTreemapFilenames.Checked"};
  return properties;
}

void TfrmVeltrumMain::CreateFormStorage() {
  fstore_ = new storage::TVlFormStorage(this);
  fstore_->setObjectName(QStringLiteral("fstore"));
  fstore_->SetAppStorage(appStoreINI_.get());
  fstore_->SetAppStoragePath(u"frmVeltrumMain\\");
  fstore_->SetOptions(storage::PlacementOptions({storage::fpState, storage::fpLocation}));
  fstore_->SetStoredProps(StoredProperties());
  fstore_->SetOnRestorePlacement([this](storage::TVlFormPlacement&) { restoreWindowState(); });
  fstore_->SetBeforeSavePlacement([this](storage::TVlFormPlacement&) { prepareWindowStateSave(); });
  fstore_->SetOnSavePlacement([this](storage::TVlFormPlacement&) { saveWindowState(); });
  fstore_->Loaded();
}

void TfrmVeltrumMain::SaveSettings() {
  fstore_->SaveFormPlacement();
  appStoreINI_->Flush();
}

void TfrmVeltrumMain::restoreWindowState() {
  // The panes' stored sizes, as the form storage set them: read before anything below
  // resizes the window or a splitter, which lays the panes out anew and would have them
  // report (and later store) the sizes of that moment instead.
  const int treemapHeight = static_cast<toolkit::TVlPanel*>(panTreemap)->Height();
  const int sidePaneWidth = static_cast<toolkit::TVlPanel*>(panExt)->Width();
  RestoreColumnLayout(*this, *settings_);
  RestoreViewOptions(*this, *settings_, maxFilesLimits_, *viewOptions_);
  TWindowSettings& store = *settings_;
  store.WriteInteger(u"fontheight4", viewOptions_->TreeFontHeight);
  store.WriteInteger(u"rowheight4", viewOptions_->TreeRowHeight);
  store.WriteInteger(u"ShowMaxModifiedDate", ShowMaxModifiedDate ? 1 : 0);
  store.WriteInteger(u"showhorizontallines", viewOptions_->TreeHorizontalLines);
  store.WriteInteger(u"altrowcolors", viewOptions_->TreeAltRowColors);
  store.WriteInteger(u"decimalplaces", viewOptions_->TreeDecimals);
  store.WriteInteger(u"gradientenabled", viewOptions_->GradientEnabled ? 1 : 0);
  store.DeleteValue(u"fontsize");
  const int rowHeight = viewOptions_->TreeRowHeight;
  fit_->RestoreSize(*settings_, storage::ReadNormalPosition(*this, *appStoreINI_, kMainWindowSection));
  if (Startup().AnotherWindowOpen) fit_->Cascade();
  // The form storage set the panels' sizes; the splitters hold them, in the window at
  // the size it takes. From now on the map shares in the height the window gains or
  // loses (until now the tree took all of it, so the designed height held).
  if (layout() != nullptr) layout()->activate();
  SetSecondPane(spTreemap, treemapHeight);
  SetSecondPane(spExt, sidePaneWidth);
  fit_->SidePane().FitTo(sidePaneWidth);
  spTreemap->setStretchFactor(1, 1);
  if (DisplayUnits->checkedAction() == nullptr) actDisplayDynamic->setChecked(true);
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) {
    grid->SetHeaderFont(lblFontSize->font());
    grid->SetRowHeight(rowHeight);
  }
  for (TTreeGridView* grid : {vst, vstFiles, vstExt})
    grid->SetHorizontalGridLines(viewOptions_->TreeHorizontalLines > 0);
  actWindowsContextMenu->setChecked(store.ReadBoolean(u"actWindowsContextMenu_Checked", !Startup().IsPortable));
  ShowCommandStates();
  desktopCommands_->PrepareUpdateCheck();  // the daily check itself waits until the window has shown its start
}

void TfrmVeltrumMain::prepareWindowStateSave() {
  if (isMinimized()) showNormal();
}

void TfrmVeltrumMain::saveWindowState() {
  if (Startup().CommandLineMode) return;
  TWindowSettings& store = *settings_;
  SaveColumnLayout(*this, store);
  if (cbMaxFiles->currentIndex() < 0) cbMaxFiles->setCurrentIndex(0);
  store.WriteInteger(u"maxfiles", maxFilesLimits_.at(static_cast<std::size_t>(cbMaxFiles->currentIndex())));
  if (pageTabs->currentIndex() <= 2) store.WriteInteger(u"pageindex", pageTabs->currentIndex());
  store.WriteString(u"language", Startup().InterfaceLanguage);
  store.WriteBoolean(u"showtreemap", actShowTreemap->isChecked());
  store.WriteBoolean(u"showfiletypes", actShowFileTypes->isChecked());
  store.WriteInteger(u"FormWidth", width());
  store.WriteInteger(u"FormHeight", height());
  // "color12" keeps what the colours dialog wrote.
  for (int i = 0; i < treemap::kOtherFilesEntry; ++i) {
    store.WriteInteger(treemap::TreemapColorKey(i).toStdU16String(),
                       viewOptions_->TreemapColors.tm_pallete[static_cast<std::size_t>(i)]);
  }
  store.WriteBoolean(u"actWindowsContextMenu_Checked", actWindowsContextMenu->isChecked());
}

void TfrmVeltrumMain::TellSettingsLocation() {
  std::optional<TStartupValues::TSettingsNotice>& notice = Startup().SettingsNotice;
  if (!notice) return;
  const QString text =
      l10n::Translate(QStringLiteral("The settings cannot be kept beside the program, since %1 cannot be written. "
                                     "They are kept in %2."))
          .arg(QString::fromStdString(notice->UnwritableFolder), QString::fromStdString(notice->FileName));
  notice.reset();
  MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

}  // namespace veltrum::mainwindow
