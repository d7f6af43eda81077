// The three views' columns in the window's section: "col<i>width" and "col<i>pos" for
// the folder tree, "filescol…" for the file list and "extcol…" for the file types.
#pragma once

namespace veltrum::mainwindow {

class TWindowSettings;
struct TMainWindowControls;

// Widens every column too narrow for its title; a wider column stays as it is. (A
// column of figures, dates included, widens to what its rows show as they are shown:
// NumberColumnFit.h.)
void FitColumnsToWords(TMainWindowControls& controls);
// The fitted widths, then the stored widths and places over them.
void RestoreColumnLayout(TMainWindowControls& controls, TWindowSettings& settings);
void SaveColumnLayout(const TMainWindowControls& controls, TWindowSettings& settings);

}  // namespace veltrum::mainwindow
