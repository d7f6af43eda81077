// The program's place in the desktop, written only while the user has the option
// "Folder context menu" on, under the user's data folder ($XDG_DATA_HOME):
//   applications/veltrum.desktop               opens ".mft" dumps; Exec=<executable> %f
//   mime/packages/veltrum-mft.xml              application/x-veltrum-mft for *.mft
//   file-manager/actions/veltrum-scan.desktop  "Scan with Veltrum" on a folder, in the file
//                                              managers that read the freedesktop
//                                              file-manager actions
// The desktop entry never names inode/directory: an application that handles folders
// can become the session's default for opening every folder (xdg-open, the file
// manager's own "open"), so the program is offered for folders as an action only.
//
// Installing rewrites the files when their text differs (the executable moved) and
// updates the caches (update-mime-database; update-desktop-database when it exists).
// What installing created besides our files (folders, the applications folder's
// mimeinfo.cache, the user's MIME database) is recorded in the desktop entry, and
// removing takes away exactly that when nothing else has come to use it.
// Only ever our own files are written or removed: a file at one of these names that
// does not carry our marker is left alone and reported.
#pragma once

#include <set>
#include <string>

#include "platform/pure/MessageText.h"

namespace veltrum::platform {

inline constexpr char kDumpMimeType[] = "application/x-veltrum-mft";

struct DesktopIntegrationPaths {
  std::string desktopEntry;
  std::string mimePackage;
  std::string folderAction;
};
DesktopIntegrationPaths IntegrationPathsIn(const std::string& dataFolder);

// The texts written. `created` lists what installing made, relative to the data
// folder ("." for the data folder itself), so removing can take it away again.
std::string IntegrationDesktopEntryText(const std::string& executable, const std::set<std::string>& created = {});
std::string IntegrationMimePackageText();
std::string IntegrationFolderActionText(const std::string& executable);

// One argument of an Exec line by the desktop-entry rules, written as a string value:
// bare when it holds no reserved character (so simple readers such as xdg-open's
// generic mode run it), else in double quotes with ", `, $ and \ escaped; a literal
// "%" is doubled so it is no field code. It expands back to exactly itself.
std::string QuoteExecArgument(const std::string& argument);

// Writes (install) or removes our files below `dataFolder`. False with a reason (the
// problems one after another) when something could not be done.
bool InstallDesktopIntegration(const std::string& dataFolder, const std::string& executable, TMessageText& error);
bool RemoveDesktopIntegration(const std::string& dataFolder, TMessageText& error);

// The program's own call, at every start in window mode, on the option's toggle and for
// "-uninstall": our files under $XDG_DATA_HOME for the running executable.
bool RegisterExplorerMenu(bool install, TMessageText& error);

}  // namespace veltrum::platform
