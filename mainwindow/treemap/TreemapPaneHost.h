// What the treemap pane asks of the window it sits in: the controls it drives, the
// results and state it reads, the view options it draws with, the views whose folder
// tree it selects in, and the few things only the window does (the status line, the
// settings, the theme); its messages go through the window's message dialogs. The window fills one in; the pane holds it for its lifetime, so
// every reference outlives the pane. UI thread only.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veltrum::storage {
class TVlAppIniFileStorage;
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TResultViews;
class TStatusLine;
class TWindowSettings;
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
  TStatusLine& StatusLine;

  // ---- The view options it draws with ----
  TViewOptions& Options;  // the colours, the shading, the row height and the theme
  std::function<void(int theme)> ApplyTheme;  // -1: the stored theme again
  TWindowSettings& Settings;
  storage::TVlAppIniFileStorage& Store;

  // The folder tree and the file list: the map selects, opens and reads through them.
  TResultViews& Views;

  // ---- What the window does for it ----
  std::function<void()> ShowCommandStates;
  std::function<void()> AfterDrawn;  // the window's seam, on the UI thread after each drawing
};

}  // namespace veltrum::mainwindow
