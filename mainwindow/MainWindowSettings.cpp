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
#include <QLayout>
#include <QSplitter>
#include <QTabWidget>

#include <limits>
#include <string>

#include "localisation/TextCatalog.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowRules.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/formatting/RecordText.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"

namespace veltrum::mainwindow {
namespace {

std::u16string Key(const char* prefix, int index, const char* suffix) {
  return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(index).arg(QLatin1String(suffix)).toStdU16String();
}

struct GridPrefix {
  TTreeGridView* TfrmVeltrumMain::*grid;
  const char* prefix;
};
constexpr GridPrefix kGrids[] = {
    {&TfrmVeltrumMain::vst, "col"}, {&TfrmVeltrumMain::vstFiles, "filescol"}, {&TfrmVeltrumMain::vstExt, "extcol"}};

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

// The designed widths were made for another font and language: in the views' font a
// title, or a whole date and time (seconds included), widens a column too narrow for it.
void TfrmVeltrumMain::FitColumnsToWords() {
  constexpr double kLateDecemberEvening = 46384.999;  // 2026-12-28 23:58:33, wide digits
  const QFont font = lblFontSize->font();
  const QString widestDate = formatting::FormatRecordDate(kLateDecemberEvening, datesLocale_);
  FitColumnToText(*vst, tree_column::Modified, font, widestDate);
  FitColumnToText(*vstFiles, list_column::Modified, font, widestDate);
  for (const GridPrefix& entry : kGrids) FitColumnTitles(*(this->*entry.grid), font);
}

// Stored widths and places win over the fitted ones; a column without a stored place (or
// with one out of range) stays where it is. A fixed column (the swatch) always gets its
// designed width.
void TfrmVeltrumMain::RestoreColumnLayout() {
  FitColumnsToWords();
  for (const GridPrefix& entry : kGrids) {
    TTreeGridView* grid = this->*entry.grid;
    std::vector<int> places;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      grid->SetColumnWidth(i, settings_->ReadInteger(Key(entry.prefix, i, "width"), grid->ColumnWidth(i)));
      const int place = settings_->ReadInteger(Key(entry.prefix, i, "pos"), -1);
      places.push_back(place < grid->ColumnCount() ? place : -1);
    }
    MoveColumns(*grid, places);
    for (const TViewColumn& column : grid->DesignedColumns()) {
      if (column.Sizing == TColumnSizing::Fixed) grid->SetColumnWidth(column.Id, MulDiv(column.Width, CurrentPPI, 96));
    }
  }
}

void TfrmVeltrumMain::SaveColumnLayout() {
  for (const GridPrefix& entry : kGrids) {
    const TTreeGridView* grid = this->*entry.grid;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      settings_->WriteInteger(Key(entry.prefix, i, "width"), grid->ColumnWidth(i));
      settings_->WriteInteger(Key(entry.prefix, i, "pos"), grid->ColumnPosition(i));
    }
  }
}

void TfrmVeltrumMain::RestoreViewOptions() {
  TWindowSettings& store = *settings_;
  // A limit that is there but not a number reads as 0 ("ALL").
  constexpr int kUnread = std::numeric_limits<int>::min();
  int maxFiles = store.ReadInteger(u"maxfiles", kUnread);
  if (maxFiles == kUnread) maxFiles = store.ValueExists(u"maxfiles") ? 0 : 1000;
  std::vector<TMaxFilesItem> items;
  for (int i = 0; i < cbMaxFiles->count(); ++i)
    items.push_back({cbMaxFiles->itemText(i), MaxFilesLimits[static_cast<std::size_t>(i)]});
  cbMaxFiles->setCurrentIndex(MaxFilesIndexFor(maxFiles, items));
  const int page = store.ReadInteger(u"pageindex", 0);
  if (page >= 0 && page < pageTabs->count()) pageTabs->setCurrentIndex(page);
  actShowTreemap->setChecked(store.ReadBoolean(u"showtreemap", true));
  panTreemap->setVisible(actShowTreemap->isChecked());
  actShowFileTypes->setChecked(store.ReadBoolean(u"showfiletypes", true));
  panExt->setVisible(actShowFileTypes->isChecked());
  const treemap::TTM_PALLETE defaults = treemap::DefaultTreemapPalette();
  for (int i = 0; i < treemap::kTreemapPaletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    TreemapColors.tm_pallete[entry] = store.ReadInteger(treemap::TreemapColorKey(i).toStdU16String(), defaults[entry]);
  }
  // Lists 1..12 from the settings; list 13 is always empty.
  for (int n = 1; n < treemap::kTreemapPaletteSize; ++n) {
    TreemapColors.tm_fileextensions[static_cast<std::size_t>(n - 1)] = store.ReadString(
        treemap::TreemapExtensionListKey(n).toStdU16String(), treemap::DefaultTreemapExtensionList(n));
  }
  TreemapColors.tm_fileextensions[treemap::kTreemapPaletteSize - 1].clear();
  TreemapColors.bColorBySize = store.ReadBoolean(u"treemapcolorbysize", true);
  TreemapColors.LoadFixedExtColors();
  TreeHorizontalLines = store.ReadInteger(u"showhorizontallines", 0);
  TreeAltRowColors = store.ReadInteger(u"altrowcolors", 0);
  TreeDecimals = NormaliseDecimals(store.ReadInteger(u"decimalplaces", 1));
}

void TfrmVeltrumMain::RestoreWindowSize() {
  const int storedWidth = settings_->ReadInteger(u"FormWidth", MulDiv(width(), 96, CurrentPPI));
  const int storedHeight = settings_->ReadInteger(u"FormHeight", MulDiv(height(), 96, CurrentPPI));
  FitTopPanelTo(MulDiv(storedWidth, CurrentPPI, 96));
  resize(std::max(minimumWidth(), MulDiv(storedWidth, CurrentPPI, 96)),
         std::max(minimumHeight(), MulDiv(storedHeight, CurrentPPI, 96)));
  FitWindowToScreen();  // again once the window manager's frame is known (FormShow)
}

void TfrmVeltrumMain::restoreWindowState() {
  CurrentPPI = 96;
  RestoreColumnLayout();
  RestoreViewOptions();
  TWindowSettings& store = *settings_;
  store.WriteInteger(u"fontheight4", TreeFontHeight);
  store.WriteInteger(u"rowheight4", TreeRowHeight);
  store.WriteInteger(u"ShowMaxModifiedDate", ShowMaxModifiedDate ? 1 : 0);
  store.WriteInteger(u"showhorizontallines", TreeHorizontalLines);
  store.WriteInteger(u"altrowcolors", TreeAltRowColors);
  store.WriteInteger(u"decimalplaces", TreeDecimals);
  store.WriteInteger(u"gradientenabled", GradientEnabled ? 1 : 0);
  store.DeleteValue(u"fontsize");
  const int rowHeight = MulDiv(TreeRowHeight, CurrentPPI, 96);
  RestoreWindowSize();
  // The form storage set the panels' sizes; the splitters hold them, in the window at
  // the size it takes. From now on the map shares in the height the window gains or
  // loses (until now the tree took all of it, so the designed height held).
  if (layout() != nullptr) layout()->activate();
  SetSecondPane(spTreemap, static_cast<toolkit::TVlPanel*>(panTreemap)->Height());
  sidePaneWidth_ = static_cast<toolkit::TVlPanel*>(panExt)->Width();
  SetSecondPane(spExt, sidePaneWidth_);
  FitSidePane();
  spTreemap->setStretchFactor(1, 1);
  if (DisplayUnits->checkedAction() == nullptr) actDisplayDynamic->setChecked(true);
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) {
    grid->SetHeaderFont(lblFontSize->font());
    grid->SetRowHeight(rowHeight);
  }
  for (TTreeGridView* grid : {vst, vstFiles, vstExt}) grid->SetHorizontalGridLines(TreeHorizontalLines > 0);
  // Nothing is registered with the desktop until the user turns the option on.
  actWindowsContextMenu->setChecked(store.ReadBoolean(u"actWindowsContextMenu_Checked", false));
  ShowCommandStates();
  PrepareUpdateCheck();  // the daily check itself waits until the window has shown its start
}

void TfrmVeltrumMain::prepareWindowStateSave() {
  if (isMinimized()) showNormal();
}

void TfrmVeltrumMain::saveWindowState() {
  if (Startup().CommandLineMode) return;
  TWindowSettings& store = *settings_;
  SaveColumnLayout();
  if (cbMaxFiles->currentIndex() < 0) cbMaxFiles->setCurrentIndex(0);
  store.WriteInteger(u"maxfiles", MaxFilesLimits.at(static_cast<std::size_t>(cbMaxFiles->currentIndex())));
  if (pageTabs->currentIndex() <= 2) store.WriteInteger(u"pageindex", pageTabs->currentIndex());
  store.WriteString(u"language", Startup().InterfaceLanguage);
  store.WriteBoolean(u"showtreemap", actShowTreemap->isChecked());
  store.WriteBoolean(u"showfiletypes", actShowFileTypes->isChecked());
  store.WriteInteger(u"FormWidth", MulDiv(width(), 96, CurrentPPI));
  store.WriteInteger(u"FormHeight", MulDiv(height(), 96, CurrentPPI));
  // "color12" keeps what the colours dialog wrote.
  for (int i = 0; i < treemap::kOtherFilesEntry; ++i) {
    store.WriteInteger(treemap::TreemapColorKey(i).toStdU16String(),
                       TreemapColors.tm_pallete[static_cast<std::size_t>(i)]);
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
