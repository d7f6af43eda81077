// Every caption of the main window's menus, actions, panels and pages in the interface
// language. The English texts are the designed captions, so an English interface keeps
// them.
#pragma once

class QString;

namespace veltrum::mainwindow {

struct TMainWindowControls;

// `fileListPercentTitle`: the file list's percent column, of a drive or of a folder.
void SetCaptions(TMainWindowControls& controls, const QString& fileListPercentTitle);

}  // namespace veltrum::mainwindow
