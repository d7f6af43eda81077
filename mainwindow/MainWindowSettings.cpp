// Restoring and saving the main window's settings: the stored properties of its
// controls ("component_property" keys) and the window's own keys, all in the section
// "frmVeltrumMain". Every key is read on its own (TWindowSettings), so one damaged
// value costs only itself.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>

#include <string>

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowRules.h"
#include "mainwindow/PaletteDefaults.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/WindowSettings.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {
namespace {

std::u16string Key(const char* prefix, int index, const char* suffix) {
  return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(index).arg(QLatin1String(suffix)).toStdU16String();
}

std::u16string Key(const char* prefix, int index) {
  return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(index).toStdU16String();
}

struct GridPrefix {
  TTreeGridView* TfrmVeltrumMain::*grid;
  const char* prefix;
};
constexpr GridPrefix kGrids[] = {
    {&TfrmVeltrumMain::vst, "col"}, {&TfrmVeltrumMain::vstFiles, "filescol"}, {&TfrmVeltrumMain::vstExt, "extcol"}};

constexpr int kSwatchColumn = 5;
constexpr int kSwatchWidth = 25;

// The size of the second pane of a two-pane splitter.
int SecondPane(const QSplitter* splitter) {
  const QList<int> sizes = splitter->sizes();
  return sizes.size() == 2 ? sizes[1] : 0;
}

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

void TfrmVeltrumMain::RestoreSettings() {
  RestoreStoredProperties();
  fstoreRestorePlacement();
  restored_ = true;
  savedSinceRestore_ = false;
}

void TfrmVeltrumMain::SaveSettings() {
  fstoreBeforeSavePlacement();
  fstoreSavePlacement();
  savedSinceRestore_ = true;
  appStoreINI_->Flush();
}

// The checked actions and controls the form storage keeps, in the designed order.
void TfrmVeltrumMain::RestoreStoredProperties() {
  TWindowSettings& store = *fstore_;
  for (QAction* unit : DisplayUnits->actions()) {
    const std::u16string key = (unit->objectName() + QStringLiteral("_Checked")).toStdU16String();
    if (store.ReadBoolean(key, unit->isChecked())) unit->setChecked(true);
  }
  if (DisplayUnits->checkedAction() == nullptr) actDisplayDynamic->setChecked(true);
  const auto restoreAction = [&store](QAction* action) {
    const std::u16string key = (action->objectName() + QStringLiteral("_Checked")).toStdU16String();
    action->setChecked(store.ReadBoolean(key, action->isChecked()));
  };
  for (QAction* action : {actRunAsAdmin, actCheckForUpdates, actShowAllocatedSize, actShowFreeSpace, actAutoScan,
                          actShowTreemapFilenames}) {
    restoreAction(action);
  }
  cbDontShowWarning->setChecked(store.ReadBoolean(u"cbDontShowWarning_Checked", cbDontShowWarning->isChecked()));
  const bool matchPath = store.ReadBoolean(u"rbMatchPath_Checked", rbMatchPath->isChecked());
  const bool matchName = store.ReadBoolean(u"rbMatchFilename_Checked", rbMatchFilename->isChecked());
  (matchPath && !matchName ? rbMatchPath : rbMatchFilename)->setChecked(true);
  cbShowFolders->setChecked(store.ReadBoolean(u"cbShowFolders_Checked", cbShowFolders->isChecked()));
  SetSecondPane(spTreemap, store.ReadInteger(u"panTreemap_Height", SecondPane(spTreemap)));
  SetSecondPane(spExt, store.ReadInteger(u"panExt_Width", SecondPane(spExt)));
}

void TfrmVeltrumMain::SaveStoredProperties() {
  TWindowSettings& store = *fstore_;
  const auto saveAction = [&store](QAction* action) {
    store.WriteBoolean((action->objectName() + QStringLiteral("_Checked")).toStdU16String(), action->isChecked());
  };
  for (QAction* unit : DisplayUnits->actions()) saveAction(unit);
  saveAction(actRunAsAdmin);
  store.WriteBoolean(u"cbDontShowWarning_Checked", cbDontShowWarning->isChecked());
  store.WriteBoolean(u"rbMatchFilename_Checked", rbMatchFilename->isChecked());
  store.WriteBoolean(u"rbMatchPath_Checked", rbMatchPath->isChecked());
  saveAction(actCheckForUpdates);
  store.WriteInteger(u"panTreemap_Height", SecondPane(spTreemap));
  store.WriteInteger(u"panExt_Width", SecondPane(spExt));
  saveAction(actShowAllocatedSize);
  saveAction(actShowFreeSpace);
  saveAction(actAutoScan);
  store.WriteBoolean(u"cbShowFolders_Checked", cbShowFolders->isChecked());
  saveAction(actShowTreemapFilenames);
}

void TfrmVeltrumMain::RestoreColumnLayout() {
  for (const GridPrefix& entry : kGrids) {
    TTreeGridView* grid = this->*entry.grid;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      grid->SetColumnWidth(i, fstore_->ReadInteger(Key(entry.prefix, i, "width"), grid->ColumnWidth(i)));
      const int position = fstore_->ReadInteger(Key(entry.prefix, i, "pos"), grid->ColumnPosition(i));
      if (position >= 0 && position < grid->ColumnCount()) grid->SetColumnPosition(i, position);
    }
  }
  vstExt->SetColumnWidth(kSwatchColumn, MulDiv(kSwatchWidth, CurrentPPI, 96));
}

void TfrmVeltrumMain::SaveColumnLayout() {
  for (const GridPrefix& entry : kGrids) {
    const TTreeGridView* grid = this->*entry.grid;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      fstore_->WriteInteger(Key(entry.prefix, i, "width"), grid->ColumnWidth(i));
      fstore_->WriteInteger(Key(entry.prefix, i, "pos"), grid->ColumnPosition(i));
    }
  }
}

void TfrmVeltrumMain::RestoreViewOptions() {
  TWindowSettings& store = *fstore_;
  const int maxFiles = store.ReadInteger(u"maxfiles", 1000);
  std::vector<TMaxFilesItem> items;
  for (int i = 0; i < cbMaxFiles->count(); ++i) items.push_back({cbMaxFiles->itemText(i), MaxFilesLimits[static_cast<std::size_t>(i)]});
  cbMaxFiles->setCurrentIndex(MaxFilesIndexFor(maxFiles, items));
  const int page = store.ReadInteger(u"pageindex", 0);
  if (page >= 0 && page < PageControl1->count()) PageControl1->setCurrentIndex(page);
  actShowTreemap->setChecked(store.ReadBoolean(u"showtreemap", true));
  panTreemap->setVisible(actShowTreemap->isChecked());
  actShowFileTypes->setChecked(store.ReadBoolean(u"showfiletypes", true));
  panExt->setVisible(actShowFileTypes->isChecked());
  for (int i = 0; i < kPaletteSize; ++i) {
    Palette[static_cast<std::size_t>(i)] = store.ReadInteger(Key("color", i), DefaultPaletteColor(i));
  }
  for (int n = 1; n < kExtensionListCount; ++n) {
    ExtensionLists[static_cast<std::size_t>(n)] = store.ReadString(Key("tmfileextensions", n), DefaultExtensionList(n));
  }
  ExtensionLists[kExtensionListCount].clear();
  bColorBySize = store.ReadBoolean(u"treemapcolorbysize", true);
  TreeHorizontalLines = store.ReadInteger(u"showhorizontallines", 0);
  TreeAltRowColors = store.ReadInteger(u"altrowcolors", 0);
  TreeDecimals = NormaliseDecimals(store.ReadInteger(u"decimalplaces", 1));
}

void TfrmVeltrumMain::RestoreWindowSize() {
  const int storedWidth = fstore_->ReadInteger(u"FormWidth", MulDiv(width(), 96, CurrentPPI));
  const int storedHeight = fstore_->ReadInteger(u"FormHeight", MulDiv(height(), 96, CurrentPPI));
  resize(std::max(minimumWidth(), MulDiv(storedWidth, CurrentPPI, 96)),
         std::max(minimumHeight(), MulDiv(storedHeight, CurrentPPI, 96)));
}

void TfrmVeltrumMain::fstoreRestorePlacement() {
  CurrentPPI = 96;
  RestoreColumnLayout();
  RestoreViewOptions();
  TWindowSettings& store = *fstore_;
  store.WriteInteger(u"fontheight4", TreeFontHeight);
  store.WriteInteger(u"rowheight4", TreeRowHeight);
  store.WriteInteger(u"ShowMaxModifiedDate", ShowMaxModifiedDate ? 1 : 0);
  store.WriteInteger(u"showhorizontallines", TreeHorizontalLines);
  store.WriteInteger(u"altrowcolors", TreeAltRowColors);
  store.WriteInteger(u"decimalplaces", TreeDecimals);
  store.WriteInteger(u"gradientenabled", GradientEnabled ? 1 : 0);
  store.DeleteValue(u"fontsize");
  const int rowHeight = MulDiv(TreeRowHeight, CurrentPPI, 96);
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) {
    grid->setFont(lblFontSize->font());
    grid->DefaultNodeHeight = rowHeight;
  }
  RestoreWindowSize();
  actWindowsContextMenu->setChecked(store.ReadBoolean(u"actWindowsContextMenu_Checked", !Startup().IsPortable));
  actZoom->setEnabled(actShowTreemap->isChecked() && vst->TopLevelCount() > 0);
  actUnzoom->setEnabled(false);
}

void TfrmVeltrumMain::fstoreBeforeSavePlacement() {
  if (isMinimized()) showNormal();
}

void TfrmVeltrumMain::fstoreSavePlacement() {
  if (Startup().CommandLineMode) return;
  TWindowSettings& store = *fstore_;
  SaveColumnLayout();
  if (cbMaxFiles->currentIndex() < 0) cbMaxFiles->setCurrentIndex(0);
  store.WriteInteger(u"maxfiles", MaxFilesLimits.at(static_cast<std::size_t>(cbMaxFiles->currentIndex())));
  if (PageControl1->currentIndex() <= 2) store.WriteInteger(u"pageindex", PageControl1->currentIndex());
  store.WriteString(u"language", Startup().InterfaceLanguage);
  store.WriteBoolean(u"showtreemap", actShowTreemap->isChecked());
  store.WriteBoolean(u"showfiletypes", actShowFileTypes->isChecked());
  store.WriteInteger(u"FormWidth", MulDiv(width(), 96, CurrentPPI));
  store.WriteInteger(u"FormHeight", MulDiv(height(), 96, CurrentPPI));
  for (int i = 0; i < kPaletteSize - 1; ++i) store.WriteInteger(Key("color", i), Palette[static_cast<std::size_t>(i)]);
  store.WriteBoolean(u"actWindowsContextMenu_Checked", actWindowsContextMenu->isChecked());
  // The stored properties follow the window's keys, and only once they were restored.
  if (restored_) SaveStoredProperties();
}

}  // namespace veltrum::mainwindow
