// The window's export commands: the CSV of files and folders, the file-type CSV, the
// treemap image, the clipboard text of the visible tree and the MFT dump. The window
// owns one and hands it what it needs of the window in a TExportWindow; every dialog
// goes through the export seams and the window's message dialogs. UI thread only.
//   ExportCommands.cpp     the wiring, the save dialog and the four exports
//   ExportDumpCommand.cpp  the MFT dump
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/ExportSeams.h"

namespace veltrum::scan {
class TFinishedScan;
struct TVolumeSource;
}
namespace veltrum::mainwindow::exports {
struct TDumpSeams;
class TDumpProgressThrottle;
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TFolderMonitors;
class TResultViews;
class TStatusLine;
class TTreemapPane;
class TWindowSettings;
struct TBusyState;
struct TCommandControls;
struct TShownResults;
struct TTopPanelControls;
struct TWindowSeams;
enum class TDialogFileKind;

// What the export commands use of the window.
struct TExportWindow {
  QWidget& Window;  // the dialogs' parent
  TTopPanelControls& TopPanel;
  TCommandControls& Commands;
  TBusyState& BusyState;  // held while a command runs
  const TShownResults& Results;
  // The rows exported and the selection: the folder tree or the file list, as shown.
  TResultViews& Views;
  // A refresh still due after removals runs first, so totals agree with the rows exported.
  TFolderMonitors& Monitors;
  // The file-type table's rows and names, the image size dialog and the map's look,
  // which the image repeats.
  TTreemapPane& Treemap;
  const TWindowSeams& Seams;  // the Shift key, sampled as a scan samples it, and its beep
  // The volume the selected target stands for, whose table the dump writes; none when
  // the dump cannot run for it.
  std::function<std::optional<scan::TVolumeSource>()> VolumeToDump;
  TStatusLine& StatusLine;
  TWindowSettings& Settings;
};

class TExportCommands {
 public:
  // Joins the commands to the window's actions.
  explicit TExportCommands(TExportWindow window);
  TExportCommands(const TExportCommands&) = delete;
  TExportCommands& operator=(const TExportCommands&) = delete;

  // The save dialog, the image size, the clipboard and the volume probe; tests replace them.
  TExportSeams& Seams() { return seams_; }

  void exportResults();
  void exportFileTypes();
  void exportTreemapImage();
  void exportVisibleTree();
  void dumpFileTable();

 private:
  std::optional<std::string> ChooseExportFileName(std::string_view prefix, std::string_view extension,
                                                  TDialogFileKind kind);
  // The export's end: its failure, else "Export complete", with what earlier writes cut
  // short left beside fileName.
  void TellExportEnd(const QString& error, const std::string& fileName);
  exports::TDumpSeams DumpSeams(const std::string& device, exports::TDumpProgressThrottle& throttle);

  TExportWindow window_;
  TTopPanelControls& topPanel_;
  TCommandControls& commands_;
  TExportSeams seams_;
  // Receives the actions' signals: they stop reaching the commands once these go.
  QObject receiver_;
};

}  // namespace veltrum::mainwindow
