// The view options the window's section keeps, read into the controls and the options
// at the first show: the file list's limit, the page, the panes shown, the treemap's
// colours and the tree's lines, row colours and decimals.
#pragma once

#include <vector>

namespace veltrum::mainwindow {

class TWindowSettings;
struct TMainWindowControls;
struct TViewOptions;

// `maxFilesLimits`: the limit of each cbMaxFiles item (0: all).
void RestoreViewOptions(TMainWindowControls& controls, TWindowSettings& settings,
                        const std::vector<int>& maxFilesLimits, TViewOptions& options);

}  // namespace veltrum::mainwindow
