// The window's desktop commands: the file commands on the selection (open, properties,
// copy path, terminal, file manager, the two deletes, new instances), the views'
// context menu, the program's desktop entries, dropped files and the update check.
// The window owns one and hands it what it needs of the window in a TDesktopWindow;
// the commands never reach further into the window. UI thread only.
//   DesktopCommands.cpp      the wiring to the actions and views, the desktop entries
//   DesktopFileCommands.cpp  the file commands on the selection
//   DesktopDelete.cpp        the deletes' removal off the window's thread, its progress, its end
//   DesktopContextMenu.cpp   the views' context menu
//   DesktopDrop.cpp          dropped files
//   DesktopUpdate.cpp        the update check
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/shared/ScanTargets.h"
#include "platform/removal/SeenPath.h"

class QAction;
class QTimer;

namespace veltrum::scan {
class TFinishedScan;
}
namespace veltrum::storage {
class TVlAppIniFileStorage;
}
namespace veltrum::dragdrop {
class TDropMixTarget;
class TQtDropControl;
}
namespace veltrum::platform {
class BackgroundTask;
class HttpClient;
}  // namespace veltrum::platform

namespace veltrum::mainwindow {

class TFolderMonitors;
class TResultViews;
class TRunningDelete;
class TStatusLine;
class TTreeGridView;
class TWindowSettings;
class UpdateCheck;
class UpdateCheckHost;
struct ListingRows;
struct TBannerControls;
struct TBusyState;
struct TCommandControls;
struct TFilePageControls;
struct TShownResults;
struct TTopPanelControls;
struct TTreePageControls;
struct TWindowTimers;

// What the desktop commands use of the window.
struct TDesktopWindow {
  QWidget& Window;  // the dialogs' parent and the drop target
  TBannerControls& Banners;
  TTreePageControls& TreePage;
  TFilePageControls& FilePage;
  TCommandControls& Commands;
  TWindowTimers& Timers;
  // A delete's progress and its Cancel, in the scan's place.
  TTopPanelControls& TopPanel;
  TStatusLine& StatusLine;
  // While busy (a scan, a tree load or a like command), the records may be replaced
  // under a command; a delete holds it while it runs, as it reads them.
  TBusyState& BusyState;
  const bool& ClosePending;  // a close waits for the delete to end
  const TShownResults& Results;
  // The selection the commands act on, and the rows a delete reads.
  TResultViews& Views;
  // An entry the commands removed is struck out as the monitors strike out theirs.
  TFolderMonitors& Monitors;
  std::function<QString(const QAction* action)> CommandUnavailable;
  std::function<void()> ShowCommandStates;
  std::function<void()> SaveSettings;
  TWindowSettings& Settings;
  storage::TVlAppIniFileStorage& Store;  // flushed after the update check's day is written
  // A dropped file: selects the target list's entry of its kind (as a command does), and
  // later scans it (ScanDroppedListing).
  std::function<void(const QString& fileName, TScanTargetType kind)> SelectDroppedTarget;
  std::function<void()> ScanDroppedTarget;
};

class TDesktopCommands {
 public:
  // Joins the commands to the window's actions, buttons, views and drop targets.
  explicit TDesktopCommands(TDesktopWindow window);
  ~TDesktopCommands();
  TDesktopCommands(const TDesktopCommands&) = delete;
  TDesktopCommands& operator=(const TDesktopCommands&) = delete;

  // The selection of `tree` (none: the active page's) as full paths with their nodes.
  std::vector<SelectionEntry> GetSelectedPaths(SelectionOptions options, TTreeGridView* tree = nullptr);
  void copyPaths();
  // The window's own drop target (the views have theirs).
  dragdrop::TDropMixTarget& DropTarget() { return *dtVeltrum_; }
  // The context menu of the selection at `point` (client coordinates of `control`).
  void ShowShellContextMenu(TTreeGridView* tree, QPoint point, bool withTreemapEntries, QWidget* control = nullptr);
  // The same with the map's own entries, at a point of the map.
  void ShowMapContextMenu(QPoint point);
  // Writes or removes the desktop entry and the dump MIME type; false when that failed.
  bool RegisterExplorerMenu(bool install);
  void CheckForUpdates(bool force, bool report);
  // Finishes what interrupted deletes and moves to the Trash left, off the window's
  // thread (a record may be large), and tells what went back or could not be finished
  // once that is done, with the reports of deletes a close of the window stopped.
  void FinishInterruptedWork();
  // A delete or a move to the Trash runs off the window's thread.
  bool Deleting() const { return deleting_ != nullptr; }
  // Stops it before its next entry; the report then says what went and what was left.
  void CancelDelete();
  // The check and its option's state, without asking yet.
  void PrepareUpdateCheck();

 private:
  void ConnectActions();
  void ConnectDropTargets();
  void openSelection();
  void showProperties();
  void openTerminalHere();
  void openFileManagerHere();
  // ---- The two deletes (DesktopDelete.cpp) ----
  void DeleteSelection(bool toTrash);
  void StartDelete(std::vector<SelectionEntry> entries, std::vector<platform::SeenPath> seen, bool toTrash,
                   std::uint64_t total);
  void ShowDeleteProgress();
  // The delete's end on the window's thread: the views strike out what went, and the
  // report tells what was left (when the window is closing, as TellAsTheWindowCloses
  // tells it).
  void EndDelete();
  // The listing rows of the selected entries when the results were read back from a
  // CSV export or a dump; none for results scanned from the disk.
  std::optional<ListingRows> ListingRowsOf(TTreeGridView& tree, std::span<const SelectionEntry> entries);
  std::vector<platform::SeenPath> SeenPathsOf(TTreeGridView& tree, std::span<const SelectionEntry> entries);
  void MarkRemovedEntries(std::span<const SelectionEntry> entries);
  std::vector<std::u16string> ScanRoots() const;
  void openNewInstance();
  void OpenInNewInstance();
  void RunOwnMenuCommand(int id);
  // The action behind an own entry of the context menu (nullptr: new instances).
  QAction* MenuCommandAction(int id) const;
  void onDesktopMenuEntriesToggled();
  // A dropped file: a dump or CSV export becomes the target, scanned after 10 ms.
  void DoDragDropFilename(const QString& fileName);
  void viewUpdate();

  TDesktopWindow window_;
  TBannerControls& banners_;
  TTreePageControls& treePage_;
  TFilePageControls& filePage_;
  TCommandControls& commands_;
  TWindowTimers& timers_;
  // Receives the controls' signals: they stop reaching the commands once these go.
  QObject receiver_;
  std::unique_ptr<dragdrop::TDropMixTarget> dtVeltrum_;
  std::unique_ptr<dragdrop::TQtDropControl> dtVeltrumControl_;  // after the target: goes first
  std::unique_ptr<platform::HttpClient> nhttp_;
  std::unique_ptr<UpdateCheckHost> updateHost_;
  std::unique_ptr<UpdateCheck> updateCheck_;  // after client and host: goes first
  // Finishing what interrupted work left, off the window's thread; waited for as the
  // window goes.
  std::unique_ptr<platform::BackgroundTask> finishing_;
  std::unique_ptr<QTimer> deleteProgress_;  // counts again in the status line
  // The delete under way; stopped and waited for as the window goes.
  std::unique_ptr<TRunningDelete> deleting_;
};

}  // namespace veltrum::mainwindow
