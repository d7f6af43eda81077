// TfrmVeltrumMain, the main window: one class whose methods live in MainWindow<Concern>.cpp,
// one file per concern (each block below names its files); the treemap pane, the result
// views, the desktop commands and the export commands are classes of their own it owns.
// Pure rules are free functions in MainWindowRules.h. UI thread only.
//
// Engines, views, the treemap's tree and the started scan are only declared here, so each
// source includes what it uses; MainWindowCreate.cpp, which sees them complete, destroys them.
#pragma once

#include <QLocale>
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
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/SavedPath.h"
#include "mainwindow/ScanProgress.h"
#include "mainwindow/ScanTargets.h"
#include "platform/toolkit/Form.h"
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
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TDesktopCommands;
class TDevicePaths;
class TExportCommands;
class TResultViews;
class TStartedScan;
class TStatusLine;
class TTreemapPane;
class TWindowSettings;
class TfrmSelectMultiple;
struct TLoadedTarget;
struct TTreemapPaneHost;
struct TViewOptions;
struct TWindowSeams;
struct TEngineOptions;
struct TCommandFacts;
struct TStatusWarning;

class TfrmVeltrumMain : public toolkit::TVlForm, public TMainWindowControls {
  // First, so it goes last: every view, the treemap's tree and the grouping records point
  // into its scans.
  std::vector<TLoadedTarget> loaded_;
  // Before the views and the file-type cache they point into.
  std::unique_ptr<TWindowSeams> seams_;
  std::unique_ptr<TViewOptions> viewOptions_;
  std::vector<TScanTarget> scanTargets_;
  QString currentDrive_;
  QString dragDropFilename_;
  scan::PMFT_RECORD rootRecord_ = nullptr;
  TFileNodes fileNodes_;
  bool scanInProgress_ = false;
  std::vector<int> maxFilesLimits_;
  // The folder the last scan named to watch (a dump leaves the one before).
  QString WhatToWatch;
  int CurrentPPI = 96;
  bool ShowMaxModifiedDate = false;
  bool ClosingFlag = false;

 public:
  // In command-line mode the window is never shown and stores nothing.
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
  // (MainWindowCommandLine.cpp); its scan may have started before the window was built.
  void ProcessCommandLine();
  void TakeOverStartedScan(std::unique_ptr<TStartedScan> scan);

  // ---- The road of one scan (MainWindowScan.cpp, MainWindowResults.cpp, MainWindowTargets.cpp,
  // MainWindowTree.cpp) ----
  // Who asked for the scan decides how a target that needs a choice is resolved.
  enum class TScanSender { Action, Button, Drop };
  void startScan(TScanSender sender);
  void cancelScan();
  // While busy (a scan, tree loading, ...) other scans, drops and target changes wait or are ignored.
  bool Busy() const { return scanInProgress_ || busyDepth_ > 0; }
  void FillDriveList();
  void RefreshDriveList();
  void onTargetSelected(int index);
  void SelectFixedTarget(TScanTargetType type);
  void refreshTargetsAfterDriveChange();
  void UpdateDriveInfo();
  void LoadTree();
  // Folder monitoring (MainWindowMonitors.cpp): removals outside the program are struck out.
  void StartFolderMonitors();
  void StopFolderMonitors();
  // After a scan, once the new map is on screen: the monitors' walk never holds it up.
  void StartFolderMonitorsAfterPicture();
  void OnFolderRemoved(const std::u16string& folder, const std::u16string& name);
  void recomputeAfterRemovals();
  // Runs a refresh still due now, so an export's totals agree with the rows it leaves out.
  void SettlePendingRemovals();
  // The elevation commands and the warning bar (MainWindowElevation.cpp).
  void restartElevated();
  void onRunElevatedToggled();
  void UpdateWarningPanel();
  // Shows the bar while the selected target needs raw volume access this process lacks.
  void UpdateWarningBar();
  const TScanTarget* SelectedTarget() const;  // nil when none

  // The target list's entries, parallel to cbDrive's.
  const std::vector<TScanTarget>& ScanTargets() const { return scanTargets_; }
  // The results, one per target scanned (its scan nil when that target failed).
  std::vector<TLoadedTarget>& LoadedTargets() { return loaded_; }
  const std::vector<TLoadedTarget>& LoadedTargets() const { return loaded_; }
  std::vector<const scan::TFinishedScan*> LoadedScans() const;
  // What the results shown were read from: a path, a device or a listing's file.
  const QString& CurrentDrive() const { return currentDrive_; }
  void SetCurrentDrive(const QString& drive) { currentDrive_ = drive; }
  // The CSV export or dump a dropped or chosen file names, for its target's scan.
  const QString& DragDropFilename() const { return dragDropFilename_; }
  void SetDragDropFilename(const QString& fileName) { dragDropFilename_ = fileName; }
  // The first loaded target's root record, nil while none is loaded.
  scan::PMFT_RECORD RootRecord() const { return rootRecord_; }
  // The "[n files]" grouping records the folder tree shows.
  const TFileNodes& FileNodes() const { return fileNodes_; }
  // The multiple-target dialog, made on first use and kept (its ticks persist).
  TfrmSelectMultiple* frmSelectMultiple() const { return frmSelectMultiple_; }
  TWindowSeams& Seams() { return *seams_; }
  TStatusLine& StatusLine() { return *statusLine_; }  // lblStatus and its details link
  // The status line's warnings whole, with every folder the scans could not read.
  void ShowStatusWarnings();

  // Every action with its name, for the shortcut table and the tests.
  std::vector<QAction*> Actions() const;
  QAction* ActionByName(const QString& name) const;

  storage::TVlAppIniFileStorage& appStoreINI() { return *appStoreINI_; }
  // Placement and listed properties, restored on the first show and saved on close.
  storage::TVlFormStorage& fstore() { return *fstore_; }
  TWindowSettings& Settings() { return *settings_; }  // the window's section
  TViewOptions& ViewOptions() { return *viewOptions_; }
  const TViewOptions& ViewOptions() const { return *viewOptions_; }
  bool ScanInProgress() const { return scanInProgress_; }
  void SetScanInProgress(bool running) { scanInProgress_ = running; }
  const std::vector<int>& MaxFilesLimits() const { return maxFilesLimits_; }  // per cbMaxFiles item, 0: all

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
  // The conversions over the devices seam; no devices while none could be listed at start.
  TDevicePaths DevicePaths() const;
  // The size record of one scan target (a drive's space, a device's capacity).
  TDiskSizeInfo TargetSizeInfo(const TScanTarget& target, const std::string& path) const;

  // ---- Exports (ExportCommands.h) ----
  TExportCommands& ExportCommands() { return *exportCommands_; }
  // Selects the entry a command-line target names and scans it (ProcessCommandLine's
  // work for the first plain argument), taking over its scan when one was started.
  void ScanCommandLineTarget(const std::string& argument, std::unique_ptr<TStartedScan> started = nullptr);

  // ---- The folder tree, the file list and the search box (ResultViews.h) ----
  TResultViews& Views() { return *views_; }
  const TResultViews& Views() const { return *views_; }
  // The display unit and decimals every view formats sizes with (MainWindowViews.cpp).
  formatting::TSizeFormat SizeFormat() const;
  QString FormatSize(std::uint64_t bytes) const;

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
  std::unique_ptr<TStartedScan> startupScan_;

  // ---- The folder tree, the file list and the search box ----
  // Makes the views over the controls (MainWindowViews.cpp).
  void ConnectViewCommands();
  std::unique_ptr<TResultViews> views_;  // last: goes first
};

}  // namespace veltrum::mainwindow
