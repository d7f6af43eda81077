// TfrmVeltrumMain, the main window. One class, its methods spread over files by
// concern:
//   MainWindowCreate.cpp    creation, show, resize, close, destruction, keys
//   MainWindowLayout.cpp    panels, pages and controls
//   MainWindowActions.cpp   actions, shortcuts, the main menu and the pop-up menus
//   MainWindowCaptions.cpp  the translated captions (DoFormLocalisation)
//   MainWindowSettings.cpp  settings restore and save
//   MainWindowTheme.cpp     the light and dark appearance
//   MainWindowLanguage.cpp  the language command
//   MainWindowDesktop.cpp   what the desktop commands (DesktopCommands.h) get of the window
//   MainWindowExports.cpp   what the export commands (ExportCommands.h) get of the window
//   MainWindowCommandStates.cpp  whether each command can run now, alike in every menu
// Pure rules live in free functions (MainWindowRules.h) that tests call without a
// window. UI thread only.
//
// What the window holds by value comes from small headers, one per concern (see the
// includes below); engines, views, the treemap's tree, the started scan and the status
// line are only declared here, so each source includes what it uses itself. The
// members are destroyed in MainWindowCreate.cpp, which sees them all complete.
#pragma once

#include <QLocale>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/DiskSizeInfo.h"
#include "mainwindow/FileNodes.h"
#include "mainwindow/FileTypeIconLookup.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/SavedPath.h"
#include "mainwindow/ScanProgress.h"
#include "mainwindow/ScanTargets.h"
#include "mainwindow/treemap/TreemapColors.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Form.h"
#include "scan/VolumeAccess.h"
#include "treegrid/GridNode.h"

class QGridLayout;
class QKeyEvent;

namespace veltrum::storage {
class TVlAppIniFileStorage;
class TVlFormStorage;
}
namespace veltrum::scan {
class TComponentUSB;
class TFinishedScan;
class TNTFS_FILES;
}
namespace veltrum::platform {
class MountTableWatch;
class PortableDeviceBackend;
struct WatchBudget;
}
namespace veltrum::components {
class TPngIconList;
}
namespace veltrum::grid {
struct TGTPaintInfo;
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TDesktopCommands;
class TDevicePaths;
class TExportCommands;
class TFileListState;
class TStartedScan;
class TStatusLine;
class TTreemapPane;
class TWindowSettings;
class TfrmSelectMultiple;
struct TLoadedTarget;
struct TTreemapPaneHost;
struct TEngineOptions;
struct TRowPaintStyle;
struct TCommandFacts;
struct TStatusWarning;

class TfrmVeltrumMain : public toolkit::TVlForm, public TMainWindowControls {
  // First, so it goes last: every view, the treemap's tree and the grouping records point
  // into its scans.
  std::vector<TLoadedTarget> loaded_;
  // The folder the last scan named to watch (a dump leaves the one before).
  QString WhatToWatch;
  int CurrentPPI = 96;
  bool ShowMaxModifiedDate = false;
  bool ClosingFlag = false;
  // The file-type cache's icons for the views (empty until the file-type table installs
  // its cache).
  TFileTypeIconLookup FileTypeIcon;

 public:
  // Creates the window over the settings file `iniFileName` (FormCreate). In
  // command-line mode the window is never shown and stores nothing.
  explicit TfrmVeltrumMain(const std::string& iniFileName, QWidget* parent = nullptr);
  ~TfrmVeltrumMain() override;

  // Every question and report of the commands.
  int MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

  void SetupVeltrumTheme(int forcetheme);
  void DoFormLocalisation(bool refreshTargets);
  void SaveSettings();
  void chooseLanguage();

  // The window's keys (the form storage's events).
  void restoreWindowState();
  void prepareWindowStateSave();
  void saveWindowState();

  // The command-line target, selected and scanned once the window shows
  // (MainWindowCommandLine.cpp). Unattended runs go without a window.
  void ProcessCommandLine();
  // The command-line target's scan, started before the window was built; the window
  // shows its progress and loads it once it shows.
  void TakeOverStartedScan(std::unique_ptr<TStartedScan> scan);

  // ---- The road of one scan (MainWindowScan.cpp, MainWindowResults.cpp, MainWindowTargets.cpp,
  // MainWindowTree.cpp) ----
  // Who asked for the scan decides how a target that needs a choice is resolved.
  enum class TScanSender { Action, Button, Drop };
  void startScan(TScanSender sender);
  void cancelScan();
  // One busy state guards scans, tree loading and the like: while it is set another
  // scan, a drop, a target change and a drive-list refresh wait or are ignored.
  bool Busy() const { return ScanInProgress || busyDepth_ > 0; }
  void FillDriveList();
  void RefreshDriveList();
  void onTargetSelected(int index);
  void SelectFixedTarget(TScanTargetType type);
  void refreshTargetsAfterDriveChange();
  void UpdateDriveInfo();
  void LoadTree();
  // Folder monitoring (MainWindowMonitors.cpp): removals outside the program are struck
  // out and the totals of every affected target recomputed.
  void StartFolderMonitors();
  void StopFolderMonitors();
  // After a scan: the monitors start once the new treemap is on screen (at once when no
  // picture is to be painted), so their walk over the tree never holds the picture up.
  void StartFolderMonitorsAfterPicture();
  void OnFolderRemoved(const std::u16string& folder, const std::u16string& name);
  void recomputeAfterRemovals();
  // Runs a refresh still due after removals now, so that what an export writes as
  // totals agrees with the rows it leaves out.
  void SettlePendingRemovals();
  // The elevation commands and the warning bar (MainWindowElevation.cpp).
  void restartElevated();
  void onRunElevatedToggled();
  void UpdateWarningPanel();
  // Shows the bar while the selected target needs raw volume access this process lacks.
  void UpdateWarningBar();
  // The entry selected in the target list, nil when none.
  const TScanTarget* SelectedTarget() const;

  std::vector<TScanTarget> ScanTargets;  // parallel to cbDrive's entries
  // The results, one per target scanned (its scan nil when that target failed).
  std::vector<TLoadedTarget>& LoadedTargets() { return loaded_; }
  const std::vector<TLoadedTarget>& LoadedTargets() const { return loaded_; }
  // Their scans in the same order, nil for a target that failed.
  std::vector<const scan::TFinishedScan*> LoadedScans() const;
  QString CurrentDrive;
  QString DragDropFilename;
  scan::PMFT_RECORD rootmft = nullptr;
  TFileNodes FileNodes;
  // The multiple-target dialog, made on first use and kept (its ticks persist).
  TfrmSelectMultiple* frmSelectMultiple() const { return frmSelectMultiple_; }
  // The user's budget of folder watches, which caps the monitors (platform::ReadWatchBudget
  // unless a test hands in its own).
  std::function<std::optional<platform::WatchBudget>()> ReadWatchBudget;
  // Seams: where the drive list, the devices and the user folders come from, and how a
  // path resolves to an NTFS volume that may be read raw. Tests hand in fakes.
  std::function<TScanTargetSources()> TargetSources;
  scan::TVolumeAccess VolumeAccess = scan::SystemVolumeAccess();
  // The Shift key, sampled once on the UI thread when engines are made (held, it forces
  // record-by-record table reads and plain folder enumeration), and the beep that says
  // so. Tests hand in their own.
  std::function<bool()> ShiftHeldNow;
  std::function<void()> ShiftBeep;  // a scan::TShiftBeep
  // The status line under the scan controls (lblStatus and its details link).
  TStatusLine& StatusLine() { return *statusLine_; }
  // The warnings of the status line whole, with every folder the scans could not read.
  void ShowStatusWarnings();

  // Every action with its name, for the shortcut table and the tests.
  std::vector<QAction*> Actions() const;
  QAction* ActionByName(const QString& name) const;

  storage::TVlAppIniFileStorage& appStoreINI() { return *appStoreINI_; }
  // The form storage: placement and listed properties, restored on the first show and
  // saved on close; the window's own keys through its events.
  storage::TVlFormStorage& fstore() { return *fstore_; }
  // The window's section, read key by key.
  TWindowSettings& Settings() { return *settings_; }
  int UITheme = 0;
  int TreeFontHeight = 12;
  int TreeRowHeight = 21;
  int TreeHorizontalLines = 0;
  int TreeAltRowColors = 0;
  int TreeDecimals = 1;
  bool ScanInProgress = false;
  toolkit::TColor SelectionColor = 0xC8C8C8;
  // The treemap's palette, extension lists and colouring mode.
  treemap::TTreemapColors TreemapColors;
  // Cushions shaded (the treemap and the file types' swatches), or flat.
  bool GradientEnabled = true;

  // The 256-pixel folder and drive images, decoded when rows first need large icons.
  const components::TPngIconList& LargeImages() const;

  // The max-files limits: the item's limit (0 for "ALL").
  std::vector<int> MaxFilesLimits;

  // ---- Treemap and file-type table (TreemapPane.h) ----
  TTreemapPane& Treemap() { return *treemap_; }
  const TTreemapPane& Treemap() const { return *treemap_; }

  // ---- Desktop commands: file operations, the context menu, the desktop entries,
  // dropped files and the update check (DesktopCommands.h) ----
  TDesktopCommands& DesktopCommands() { return *desktopCommands_; }
  // Why a command cannot run now, empty when it can (MainWindowCommandStates.cpp): its
  // need in the action table, the one rule the main menu, the context menus, the
  // treemap's buttons and the command's key show.
  QString CommandUnavailable(const QAction* action) const;
  // The window's state as the commands' needs read it.
  TCommandFacts CommandFacts() const;
  // Every command's enabled state and reason (its tooltip) as the table says now; called
  // whenever a fact changes.
  void ShowCommandStates();
  // A key of a command that cannot run now (with the keyboard focus on `focus`): the
  // reason is told; false when the key is no such command's.
  bool TellUnavailableCommand(const QKeyEvent& key, const QWidget* focus);

  // ---- Portable-device paths (MainWindowDevicePaths.cpp) ----
  // Where the devices come from (libmtp; tests hand in folder devices). The target list,
  // the scan and the drive-space panel all ask this one.
  // (platform::SystemPortableDevices unless a test hands in its own).
  std::shared_ptr<platform::PortableDeviceBackend> PortableDevices;
  // The conversions over PortableDevices; no devices while none could be listed at start.
  TDevicePaths DevicePaths() const;
  // The size record of one scan target (a drive's space, a device's capacity).
  TDiskSizeInfo TargetSizeInfo(const TScanTarget& target, const std::string& path) const;

  // ---- Exports (ExportCommands.h) ----
  TExportCommands& ExportCommands() { return *exportCommands_; }
  // Selects the entry a command-line target names and scans it (ProcessCommandLine's
  // work for the first plain argument), taking over its scan when one was started.
  void ScanCommandLineTarget(const std::string& argument, std::unique_ptr<TStartedScan> started = nullptr);

  // ---- The folder tree, the file list and the search box (MainWindowFolderTree.cpp,
  // MainWindowFileList.cpp, MainWindowSearch.cpp) ----
  // The display unit and decimals every view formats sizes with.
  formatting::TSizeFormat SizeFormat() const;
  QString FormatSize(std::uint64_t bytes) const;
  void UpdateTreeSelectionStatus();
  void selectParent();
  void reselectChild();
  void resetTreeExpansion();
  // Builds the file list from the search controls (the N largest or all matches).
  void GetLargestFiles();
  void UpdateFilesStatus();
  void UpdateFilesSelectionStatus();
  void onSearchTextChanged();
  void applySearchFilter();
  void clearSearch();
  // A listed name as markup with its matches marked (open characters escaped).
  QString HighlightMatch(QStringView name);
  grid::PGridNode LastChildNode = nullptr;  // what "Select Parent" left, for "Reselect Child"
  bool TreeLoaded = false;                  // the folder tree holds results (its tag)
  // The file list's build: whether the list holds one, whether one runs, its totals.
  const TFileListState& FileList() const { return *fileList_; }

 protected:
  void FormShow() override;
  void FormDestroy() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildLayout();
  QWidget* BuildTopPanel();
  QGridLayout* BuildDriveSpaceGrid();
  QWidget* BuildWarningPanel();
  QWidget* BuildUpdatePanel();
  QWidget* BuildTreePage();
  QWidget* BuildFilesPage();
  QWidget* BuildAboutPage();
  void CreateActions();
  void CreateMenus();
  void CreatePopupMenus();
  void CreateTimers();
  void ConnectScanCommands();
  void ConnectElevationCommands();
  void FillMaxFiles();
  void ApplyTreeFontHeight();
  void onResized();
  // Moves and shrinks the window so that its whole frame is on the screen; whether the
  // frame already was.
  bool FitWindowToScreen();
  void FitTopPanelTo(int windowWidth);
  // The file-type pane beside the tree: it gives way at narrow widths (FitSidePane) and
  // keeps the width it was given or the user chose (KeepSidePaneWidth).
  void FitSidePane();
  void KeepSidePaneWidth();
  int sidePaneWidth_ = 0;
  void onKeypadKey(int key, Qt::KeyboardModifiers modifiers, bool keypad);
  bool AboutLinkEvent(QLabel* link, QEvent* event);
  void processCommandLineAfterStart();
  void ReportSettingsError(const QString& message);
  // Says once where the settings live when the program's folder could not take them.
  void TellSettingsLocation();
  void CreateFormStorage();
  void RestoreColumnLayout();
  // Widens every column too narrow for its title or, for the dates, the widest date in
  // the interface language's format; a wider column stays as it is.
  void FitColumnsToWords();
  void SaveColumnLayout();
  void RestoreViewOptions();
  void RestoreWindowSize();
  void SetCaptionsOfMenus();
  void SetCaptionsOfPanels();
  void SetCaptionsOfPages();
  void onDisplayUnitChanged();
  void onShowTreemapToggled();
  void onShowFileTypesToggled();
  // The results of a scan that has ended with what the window keeps of them. The results
  // shown stay loaded until these have been read without a failure, so a target that
  // fails leaves the views, the drive-space panel and the target list as they were.
  struct TFreshScan {
    std::vector<TLoadedTarget> Targets;
    QString CurrentDrive, WhatToWatch;
    bool PercentOfFolder = false;
  };
  bool ResolveTarget(TScanSender sender, const TScanTarget& target, std::string& path);
  std::vector<TScanTarget> MultipleTargets(TScanSender sender);
  // What the user saw before a scan, to select again after it.
  struct TViewPlaces {
    std::vector<TSavedPath> Visible, Selected;
  };
  // Stops watching the old results and remembers what was visible and selected.
  TViewPlaces LeaveViews();
  // The scan of resolved targets, from the scanning state to the loaded results; its
  // engines are made here unless started already runs them.
  void RunScan(std::span<const TScanTarget> targets, const TViewPlaces& places,
               std::unique_ptr<TStartedScan> started);
  TEngineOptions EngineOptions() const;
  void TakeEngines(TStartedScan& scan, TFreshScan& fresh);
  void EnterScanningState();
  void ScanFinished();
  void ClearScanResults();
  void ReportFailedTargets(TFreshScan& fresh, bool& anyFailed);
  // Whether the user stopped the scan (Cancel, Escape, closing the window).
  static bool AnyCancelled(const TFreshScan& fresh);
  // The fresh results replace those shown; the target list's entry is remembered.
  void AdoptResults(TFreshScan& fresh);
  // After a failure: the entry of the results shown is selected again, and they are
  // watched again.
  void KeepShownResults();
  void LoadResults(std::int64_t elapsedMs);
  void StartKeyboardAtTheResults();
  // Lists every folder the loaded scans could not read, when the status names only some.
  void ShowUnreadFolders();
  QStringList UnreadFolderPaths(bool& allNamed) const;
  void ShowScanProgress(const TCombinedProgress& progress);
  TScanTargetSources DefaultTargetSources() const;
  void InstallTreeDrawing();
  void SelectTargetByCode(int index);

  std::unique_ptr<storage::TVlAppIniFileStorage> appStoreINI_;
  storage::TVlFormStorage* fstore_ = nullptr;  // owned by the window
  std::unique_ptr<TWindowSettings> settings_;
  std::unique_ptr<scan::TComponentUSB> usbdev_;
  std::unique_ptr<platform::MountTableWatch> mountWatch_;
  bool settingsErrorShown_ = false;
  int busyDepth_ = 0;
  TfrmSelectMultiple* frmSelectMultiple_ = nullptr;  // owned by the window
  bool closePending_ = false;
  // The frame is fitted to the screen until it is known and on the screen (or the window
  // manager has refused a few moves).
  bool fitUntilFramed_ = false;
  int framedFitTries_ = 0;
  bool selectingByCode_ = false;  // cbDrive.Tag: a command selects an entry
  TProgressThrottle progressThrottle_;
  std::unique_ptr<TStatusLine> statusLine_;
  TStartedScan* scanning_ = nullptr;          // the scan under way, for Cancel
  std::optional<TScanTarget> resultsEntry_;   // the target-list entry of the results shown
  std::vector<TStatusWarning> scanWarnings_;  // of the scan being loaded
  // The selected drive's space while no results are loaded.
  std::optional<TDiskSizeInfo> unloadedDriveSpace_;
  // The size records the drive-space panel and the treemap's free-space cell show.
  std::vector<TDiskSizeInfo> ShownSizes() const;
  bool monitorsAwaitPicture_ = false;

  // ---- Treemap and file-type table ----
  // Makes the pane over the controls (MainWindowTreemap.cpp).
  void ConnectTreemapCommands();
  TTreemapPaneHost TreemapPaneHost();
  std::unique_ptr<TTreemapPane> treemap_;  // after loaded_: goes first
  bool percentOfFolder_ = false;  // the last scan's roots are all folders
  QLocale datesLocale_;           // the interface language's dates (DoFormLocalisation)
  bool mayReadVolumes_ = false;   // decided once when the window is made
  QString FileListPercentTitle() const;

  // ---- Desktop commands (see the public block) ----
  void ConnectDesktopCommands();
  void ConnectCommandStates();
  std::unique_ptr<TDesktopCommands> desktopCommands_;

  // ---- Exports ----
  void ConnectExportCommands();
  std::unique_ptr<TExportCommands> exportCommands_;
  bool commandLineProcessed_ = false;
  // Looks for portable devices once, after the window has shown its start, and adds them
  // to the target list; libmtp is loaded and asked only then.
  void ListPortableDevices();
  bool devicesListed_ = false;
  mutable std::unique_ptr<components::TPngIconList> largeImages_;
  std::unique_ptr<TStartedScan> startupScan_;

  // ---- The folder tree, the file list and the search box ----
  void ConnectViewCommands();
  void InstallFileListHandlers();
  void ClearViewState();
  void ViewsLoaded();
  void onPageChanged();
  TRowPaintStyle RowPaintStyle(const TTreeGridView& view) const;
  void paintFolderTreeRow(const grid::TGTPaintInfo& info);
  void paintFileListRow(const grid::TGTPaintInfo& info);
  void sortView(TTreeGridView& view, int column);
  void showRowContextMenu(TTreeGridView& view, grid::PGridNode node, const QPoint& point);
  // Panel `panel` of a view's status bar (its labels in order).
  static void SetStatusText(QStatusBar* bar, int panel, const QString& text);
  bool onFileListKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  std::unique_ptr<TFileListState> fileList_;
  bool reselectingChild_ = false;  // the two navigation commands change the selection
};

}  // namespace veltrum::mainwindow
