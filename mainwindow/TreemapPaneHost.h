// What the treemap pane asks of the window it sits in: the controls it drives, the
// results and state it reads, the view options it draws with, and the few things only
// the window does (the selection, its context menu, the status line, the settings). The
// window fills one in; the pane holds it for its lifetime, so every reference outlives
// the pane. UI thread only.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace veltrum::storage {
class TVlAppIniFileStorage;
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TStatusLine;
class TWindowSettings;
struct SelectionEntry;
struct SelectionOptions;
struct TBusyState;
struct TCommandControls;
struct TFilePageControls;
struct TPageControls;
struct TShownResults;
struct TTopPanelControls;
struct TTreePageControls;
struct TViewOptions;
struct TWindowTimers;

struct TTreemapPaneHost {
  QWidget& Window;  // the dialogs' parent and the connections' context
  TTopPanelControls& TopPanel;
  TPageControls& Pages;
  TTreePageControls& TreePage;
  TFilePageControls& FilePage;
  TCommandControls& Commands;
  TWindowTimers& Timers;

  // ---- What the pane reads ----
  // The results drawn, and the size records the free-space cell takes its share from
  // (the drive-space panel's).
  const TShownResults& Results;
  // Nothing is drawn while a scan or a drawing runs; a drawing that lets events through
  // holds it.
  TBusyState& BusyState;
  std::function<bool()> Closing;  // the window is closing
  std::function<formatting::TSizeFormat()> SizeFormat;
  TStatusLine& StatusLine;

  // ---- The view options it draws with ----
  TViewOptions& Options;  // the colours, the shading, the row height and the theme
  const int& PixelsPerInch;
  std::function<void(int theme)> ApplyTheme;  // -1: the stored theme again
  std::function<TWindowSettings&()> Settings;
  std::function<storage::TVlAppIniFileStorage&()> Store;

  // ---- What the window does for it ----
  // The folder tree's selection as the given options take it.
  std::function<std::vector<SelectionEntry>(const SelectionOptions&)> TreeSelection;
  // The selection's context menu at a point of the map, with the map's own entries.
  std::function<void(QPoint)> ShowContextMenu;
  std::function<void()> ShowCommandStates;
  std::function<void()> TreeSelectionChanged;
  // A picture of the results is on screen.
  std::function<void()> PictureShown;
  std::function<void(const QString& error)> ShowError;
};

}  // namespace veltrum::mainwindow
