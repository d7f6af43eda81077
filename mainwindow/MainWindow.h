// TfrmVeltrumMain, the main window: one class whose methods live in MainWindow<Concern>.cpp,
// one file per concern (each block below names its files). Pure rules are free functions
// in MainWindowRules.h. UI thread only.
//
// Engines, views, the treemap's tree and the started scan are only declared here, so each
// source includes what it uses; MainWindowCreate.cpp, which sees them complete, destroys them.
#pragma once

#include <QLocale>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/DiskSizeInfo.h"
#include "mainwindow/ExportSeams.h"
#include "mainwindow/FileNodes.h"
#include "mainwindow/FileTypeIconLookup.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/SavedPath.h"
#include "mainwindow/ScanProgress.h"
#include "mainwindow/ScanTargets.h"
#include "platform/toolkit/Form.h"
#include "treegrid/GridNode.h"

class QGridLayout;
class QKeyEvent;
class QPainter;

namespace veltrum::storage {
class TVlAppIniFileStorage;
class TVlFormStorage;
}
namespace veltrum::scan {
class TComponentUSB;
class TFinishedScan;
class TNTFS_FILES;
}
namespace veltrum::dragdrop {
class TDropMixTarget;
class TQtDropControl;
}
namespace veltrum::platform {
class HttpClient;
class MountTableWatch;
}
namespace veltrum::components {
class TPngIconList;
}
namespace veltrum::grid {
struct TGTPaintInfo;
}
namespace veltrum::mainwindow::formatting {
enum class TDisplayUnit;
struct TSizeFormat;
}
namespace veltrum::mainwindow::exports {
struct TDumpSeams;
class TDumpProgressThrottle;
class TFileTypeTable;
struct TFileTypeRow;
}
namespace veltrum::mainwindow::treemap {
struct TLabelMetrics;
class TTreemapRectPool;
struct TTreemapDrawRequest;
struct TTreemapDrawing;
}

namespace veltrum::mainwindow {

class TDevicePaths;
class TFileListState;
class TFolderTreeTreemap;
class TStartedScan;
class TStatusLine;
class TWindowSettings;
class TfrmSelectMultiple;
class UpdateCheck;
class UpdateCheckHost;
enum class TDialogFileKind;
struct ListingRows;
struct TLoadedTarget;
struct TTreemapViewState;
struct TViewOptions;
struct TWindowSeams;
struct SelectionEntry;
struct SelectionOptions;
struct TEngineOptions;
struct TRowPaintStyle;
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
  grid::PGridNode lastChildNode_ = nullptr;
  bool treeLoaded_ = false;
  // The folder the last scan named to watch (a dump leaves the one before).
  QString WhatToWatch;
  int CurrentPPI = 96;
  bool ShowMaxModifiedDate = false;
  bool ClosingFlag = false;
  TFileTypeIconLookup FileTypeIcon;  // empty until the file-type table installs its cache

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
  // The 256-pixel folder and drive images, decoded when rows first need large icons.
  const components::TPngIconList& LargeImages() const;
  const std::vector<int>& MaxFilesLimits() const { return maxFilesLimits_; }  // per cbMaxFiles item, 0: all

  // ---- Treemap and file-type table (MainWindowTreemap*.cpp, MainWindowFileTypes.cpp,
  // MainWindowTreemapDialogs.cpp) ----
  // Draws the whole map: on screen at the paint box's size (FileName empty), or a
  // Width x Height PNG file (Grey: single-colour grey). Never during a scan.
  void DrawTreemap(bool RebuildFileTypes, bool Force, int Width = 0, int Height = 0, const QString& FileName = {},
                   bool Grey = false);
  void BuildFileTypes();
  // BuildFileTypes in two steps: the totals per extension, counted on another thread
  // (the caller keeps the window busy, so no command changes the records meanwhile,
  // until it has them), then ExtSizes, the treemap's size ranks and the table from them.
  std::future<exports::TFileTypeTable> CountFileTypes() const;
  void ShowFileTypes(exports::TFileTypeTable totals);
  void FreeExtSizes();
  void FreeTreemapCache();
  // The zoom root that shows `node`: nil when it is the whole map (a single target's
  // only root), which is no zoom.
  grid::PGridNode ZoomRootFor(grid::PGridNode node) const;
  void zoomIn();
  void zoomOut();
  void editTreemapColors();
  // The image size dialog (the treemap image export asks it): nothing when cancelled or
  // when the size is one no image may have (the dialog's message is shown then).
  std::optional<TTreemapImageChoice> RunTreemapImageDialog();
  void selectFilesOfChosenType();
  void SelectFilesOfType(const QString& ext);
  void loadFileTypeDetails();
  void showTreemapHint();
  // The node under a point of the bitmap (nil: none; inFreeSpace over the free-space cell).
  grid::PGridNode TreemapNodeAt(grid::PGridNode start, int x, int y, bool& inFreeSpace);
  grid::PGridNode TreemapItemAt(int x, int y, bool& inFreeSpace);
  void onTreemapMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void onTreemapMouseMove(int x, int y);
  void onTreemapDoubleClick();
  // The splitter above the map: false when the tree page would keep less than 90 pixels.
  bool treemapSplitterMayMove(int proposedTreemapHeight) const;
  // The drawn picture (Format_BGR888), null before the first drawing.
  const QImage& TreemapPicture() const;
  // The zoom, the hover, the picture's free-space cell and the space per extension.
  const TTreemapViewState& TreemapView() const { return *treemapView_; }

  // ---- Desktop commands: file operations, the context menu, the desktop entries,
  // dropped files and the update check (MainWindowFileOps.cpp, MainWindowContextMenu.cpp,
  // MainWindowDrop.cpp, MainWindowUpdate.cpp) ----
  // The selection of `tree` (none: the active page's) as full paths with their nodes.
  std::vector<SelectionEntry> GetSelectedPaths(SelectionOptions options, TTreeGridView* tree = nullptr);
  void openSelection();
  void showProperties();
  void copyPaths();
  void openTerminalHere();
  void openFileManagerHere();
  void moveSelectionToTrash();
  void deleteSelectionPermanently();
  void DeleteSelection(bool toTrash);
  // The listing rows of the selected entries when the results were read back from a
  // CSV export or a dump; none for results scanned from the disk.
  std::optional<ListingRows> ListingRowsOf(TTreeGridView& tree, std::span<const SelectionEntry> entries);
  void openNewInstance();
  void OpenInNewInstance();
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
  // The context menu of the selection at `point` (client coordinates of `control`).
  void ShowShellContextMenu(TTreeGridView* tree, QPoint point, bool withTreemapEntries, QWidget* control = nullptr);
  // Writes or removes the desktop entry and the dump MIME type; false when that failed.
  bool RegisterExplorerMenu(bool install);
  void onDesktopMenuEntriesToggled();
  // A dropped file: a dump or CSV export becomes the target, scanned after 10 ms.
  void DoDragDropFilename(const QString& fileName);
  void scanDroppedFile();
  void CheckForUpdates(bool force, bool report);
  // The check and its option's state, without asking yet.
  void PrepareUpdateCheck();
  void onUpdateChecksToggled();
  void viewUpdate();
  void dismissUpdate();
  dragdrop::TDropMixTarget& dtVeltrum() { return *dtVeltrum_; }

  // ---- Portable-device paths (MainWindowDevicePaths.cpp) ----
  // The conversions over the devices seam; no devices while none could be listed at start.
  TDevicePaths DevicePaths() const;
  // The size record of one scan target (a drive's space, a device's capacity).
  TDiskSizeInfo TargetSizeInfo(const TScanTarget& target, const std::string& path) const;

  // ---- Exports (MainWindowExports.cpp, MainWindowDump.cpp) ----
  void exportResults();
  void exportFileTypes();
  void exportTreemapImage();
  void exportVisibleTree();
  void dumpFileTable();
  // Selects the entry a command-line target names and scans it (ProcessCommandLine's
  // work for the first plain argument), taking over its scan when one was started.
  void ScanCommandLineTarget(const std::string& argument, std::unique_ptr<TStartedScan> started = nullptr);
  // The save dialog, the image size, the clipboard and the volume probe; tests replace them.
  TExportSeams ExportSeams;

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
  // What "Select Parent" left, for "Reselect Child".
  grid::PGridNode LastChildNode() const { return lastChildNode_; }
  // The folder tree holds results.
  bool TreeLoaded() const { return treeLoaded_; }
  void SetTreeLoaded(bool loaded) { treeLoaded_ = loaded; }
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
  void ConnectTreemapCommands();
  void ConnectFileTypeTable();
  void ResetTreemapState();
  void DrawTreemapTargets(treemap::TTreemapDrawRequest& request);
  void paintTreemap(QPainter& painter);
  void TreemapPictureShown();
  bool showTreemapContextMenu(QPoint position);
  grid::PGridNode FirstSelectedFolder();
  void ShowTreemapResult(treemap::TTreemapDrawing& drawing, bool forFile, const QString& fileName);
  void paintFileTypeRow(const grid::TGTPaintInfo& info);
  int compareFileTypes(grid::PGridNode a, grid::PGridNode b, int column);
  void sortFileTypes(int column);
  void QueueExtension(const std::string& ext);
  // The table's rows top to bottom, as it shows them, with every row's type name fetched.
  std::vector<exports::TFileTypeRow> ShownFileTypes();
  std::unique_ptr<TTreemapViewState> treemapView_;
  std::unique_ptr<TFolderTreeTreemap> treemapTree_;
  std::unique_ptr<treemap::TTreemapRectPool> treemapPool_;
  // How the map on screen was laid out: nodes made after it get their cells again.
  std::unique_ptr<treemap::TLabelMetrics> treemapLabels_;
  bool treemapAllocated_ = false;
  bool fileTypesBuilt_ = false;  // ExtSizesTop12 holds its twelve entries
  bool percentOfFolder_ = false;  // the last scan's roots are all folders
  QLocale datesLocale_;           // the interface language's dates (DoFormLocalisation)
  bool mayReadVolumes_ = false;   // decided once when the window is made
  QString FileListPercentTitle() const;

  // ---- Desktop commands (see the public block) ----
  void ConnectDesktopCommands();
  void ConnectDropTargets();
  void RunOwnMenuCommand(int id);
  // The action behind an own entry of the context menu (nullptr: new instances).
  QAction* MenuCommandAction(int id) const;
  void ConnectCommandStates();
  void MarkRemovedEntries(std::span<const SelectionEntry> entries);
  std::vector<std::u16string> ScanRoots() const;
  std::unique_ptr<dragdrop::TDropMixTarget> dtVeltrum_;
  std::unique_ptr<dragdrop::TQtDropControl> dtVeltrumControl_;  // after the target: goes first
  std::unique_ptr<platform::HttpClient> nhttp_;
  std::unique_ptr<UpdateCheckHost> updateHost_;
  std::unique_ptr<UpdateCheck> updateCheck_;  // after client and host: goes first

  // ---- Exports ----
  void ConnectExportCommands();
  std::optional<std::string> ChooseExportFileName(std::string_view prefix, std::string_view extension,
                                                  TDialogFileKind kind);
  // The file dialogs: each kind of file starts in the folder last used for it.
  QString DialogStart(TDialogFileKind kind, const QString& suggestedName = {});
  void RememberDialogFolder(TDialogFileKind kind, const QString& chosenFile);
  bool ExportingFolderTree() const;
  formatting::TDisplayUnit DisplayUnit() const;
  exports::TDumpSeams DumpSeams(const std::string& device, exports::TDumpProgressThrottle& throttle);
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
