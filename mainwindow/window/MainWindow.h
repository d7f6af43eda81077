// TfrmVeltrumMain, the main window: one class whose methods live in MainWindow<Concern>.cpp,
// one file per concern (each block below names its files); the scan run, the treemap
// pane, the result views, the desktop commands, the export commands, the folder monitors
// and the window's fit are classes of their own it owns. Its controls are built,
// captioned and stored by free functions over them (WindowLayout.h, WindowActions.h,
// WindowCaptions.h, ColumnLayout.h, StoredViewOptions.h). Pure rules are free functions
// in MainWindowRules.h. UI thread only.
//
// Engines, views, the treemap's tree and the started scan are only declared here, so each
// source includes what it uses; MainWindowCreate.cpp, which sees them complete, destroys them.
#pragma once

#include <QLocale>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/DiskSizeInfo.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/ScanTargets.h"
#include "platform/toolkit/Form.h"
#include "treegrid/GridNode.h"

class QKeyEvent;

namespace veltrum::storage {
class TVlAppIniFileStorage;
class TVlFormStorage;
}
namespace veltrum::scan {
class TComponentUSB;
class TFinishedScan;
class TNTFS_FILES;
struct TVolumeSource;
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
class TFolderMonitors;
class TResultViews;
class TScanRun;
class TStartedScan;
class TStatusLine;
class TTreemapPane;
class TWindowFit;
class TWindowSettings;
class TfrmSelectMultiple;
struct TLoadedTarget;
struct TTreemapPaneHost;
struct TViewOptions;
struct TWindowSeams;
struct TCommandFacts;

class TfrmVeltrumMain : public toolkit::TVlForm, public TMainWindowControls {
  // First, so it goes last: every view and the treemap's tree point into its scans.
  TShownResults results_;
  TBusyState busy_;
  // Before the views and the file-type cache they point into.
  std::unique_ptr<TWindowSeams> seams_;
  std::unique_ptr<TViewOptions> viewOptions_;
  std::vector<TScanTarget> scanTargets_;
  std::vector<std::string> mountPoints_;  // as the target list was built
  QString dragDropFilename_;
  std::vector<int> maxFilesLimits_;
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

  // ---- The road of one scan (ScanRun.h; the window's side in MainWindowScan.cpp, the
  // target list in MainWindowTargets.cpp) ----
  using TScanSender = mainwindow::TScanSender;
  void startScan(TScanSender sender);
  // Cancel and Escape: stops the scan or the delete that runs.
  void cancelWork();
  // While busy (a scan, tree loading, ...) other scans, drops and target changes wait or are ignored.
  bool Busy() const { return busy_.Busy(); }
  void FillDriveList();
  void RefreshDriveList();
  void onTargetSelected(int index);
  void SelectFixedTarget(TScanTargetType type);
  void refreshTargetsAfterDriveChange();
  void UpdateDriveInfo();
  // Removals outside the program struck out of the loaded targets (FolderMonitors.h).
  TFolderMonitors& FolderMonitors() { return *monitors_; }
  // The elevation commands and the warning bar (MainWindowElevation.cpp).
  void restartElevated();
  void onRunElevatedToggled();
  void UpdateWarningPanel();
  // Shows the bar while the selected target needs raw volume access this process lacks.
  void UpdateWarningBar();
  const TScanTarget* SelectedTarget() const;  // nil when none
  // The volume whose table "Dump MFT File" writes for the selected target; none when the
  // dump cannot run for it (MainWindowExports.cpp).
  std::optional<scan::TVolumeSource> VolumeToDump() const;

  // The target list's entries, parallel to cbDrive's.
  const std::vector<TScanTarget>& ScanTargets() const { return scanTargets_; }
  // The results shown; tests fill them in.
  TShownResults& Results() { return results_; }
  const TShownResults& Results() const { return results_; }
  // Scanning, or work that lets events through; tests hold the window busy with it.
  TBusyState& BusyState() { return busy_; }
  // The CSV export or dump a dropped or chosen file names, for its target's scan.
  const QString& DragDropFilename() const { return dragDropFilename_; }
  // The multiple-target dialog, made on first use and kept (its ticks persist).
  TfrmSelectMultiple* frmSelectMultiple() const;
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
  // A passing word (why a key did nothing) in the status bar of the page shown, or in the
  // status line on the page without one; the next key or click takes it away.
  void ShowPassingStatus(const QString& text);
  void ClearPassingStatus();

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
  void ConnectOptionCommands();  // the display units, the panes shown and the language
  void ConnectScanCommands();
  void ConnectElevationCommands();
  void FillMaxFiles();
  void ApplyTreeFontHeight();
  void onKeypadKey(int key, Qt::KeyboardModifiers modifiers, bool keypad);
  bool AboutLinkEvent(QLabel* link, QEvent* event);
  bool PointerOverTreemap() const;
  void processCommandLineAfterStart();
  // Shows the settings store's first message of the run: a failure, or a notice (a lock
  // another process held past its bound) as a warning.
  void ReportSettingsMessage(const QString& message, TMsgDlgType type);
  // Says once where the settings live when the program's folder could not take them.
  void TellSettingsLocation();
  void CreateFormStorage();
  // The window's creation, step by step: the settings store with the messages it tells,
  // the commands and their owners, the drive list following devices and mounts, and the
  // window as it first shows (its look, words, drives, view settings and title).
  void OpenSettingsStore(const std::string& iniFileName);
  void ConnectCommands();
  void FollowDriveChanges();
  void ShowFirstState();
  void onDisplayUnitChanged();
  void onShowTreemapToggled();
  void onShowFileTypesToggled();
  TScanTargetSources DefaultTargetSources() const;
  void SelectTargetByCode(int index);

  std::unique_ptr<storage::TVlAppIniFileStorage> appStoreINI_;
  storage::TVlFormStorage* fstore_ = nullptr;  // owned by the window
  std::unique_ptr<TWindowSettings> settings_;
  std::unique_ptr<scan::TComponentUSB> usbdev_;
  std::unique_ptr<platform::MountTableWatch> mountWatch_;
  std::vector<QString> settingsMessagesShown_;  // each said once in a session
  bool closePending_ = false;
  bool closeBoundStarted_ = false;  // a close waits for a delete to stop, a bound at most
  bool closeBoundPassed_ = false;
  std::unique_ptr<TWindowFit> fit_;  // the window's frame, top panel and side pane
  bool selectingByCode_ = false;  // cbDrive.Tag: a command selects an entry
  std::unique_ptr<TStatusLine> statusLine_;
  bool passingStatusInLine_ = false;  // the status line shows a passing word
  // ---- The folder tree, the file list and the search box ----
  // Makes the views over the controls (MainWindowViews.cpp).
  void ConnectViewCommands();
  // Before the owners that select and read through them: goes after them.
  std::unique_ptr<TResultViews> views_;
  // Every "when this happens, then that" between the owners, in one list
  // (MainWindowFollowers.cpp).
  void FollowEachOther();
  std::unique_ptr<TScanRun> scanRun_;  // after the state it replaces: goes first
  void ConnectFolderMonitors();  // MainWindowMonitors.cpp
  std::unique_ptr<TFolderMonitors> monitors_;

  // ---- Treemap and file-type table ----
  // Makes the pane over the controls (MainWindowTreemap.cpp).
  void ConnectTreemapCommands();
  TTreemapPaneHost TreemapPaneHost();
  std::unique_ptr<TTreemapPane> treemap_;  // after results_: goes first
  QLocale datesLocale_;           // the interface language's dates (DoFormLocalisation)
  bool mayReadVolumes_ = false;   // decided once when the window is made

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
};

}  // namespace veltrum::mainwindow
