// The three views' columns in the window's section: "col<i>width" and "col<i>pos" for
// the folder tree, "filescol…" for the file list and "extcol…" for the file types.
#pragma once

class QLocale;

namespace veltrum::mainwindow {

class TWindowSettings;
struct TMainWindowControls;

// Widens every column too narrow for its title or, for the dates, the widest date in
// the interface language's format (`dates`); a wider column stays as it is.
void FitColumnsToWords(TMainWindowControls& controls, const QLocale& dates);
// The fitted widths, then the stored widths and places over them.
void RestoreColumnLayout(TMainWindowControls& controls, TWindowSettings& settings, const QLocale& dates);
void SaveColumnLayout(const TMainWindowControls& controls, TWindowSettings& settings);

}  // namespace veltrum::mainwindow
