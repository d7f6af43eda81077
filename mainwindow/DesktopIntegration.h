// The program's entries in the desktop: a .desktop file offering "Veltrum" for folders
// and the MIME type for ".mft" dumps, under $XDG_DATA_HOME. Only ever our own files.
#pragma once

#include <string>
#include <vector>

namespace veltrum::mainwindow {

// Our files below a data folder ($XDG_DATA_HOME).
std::vector<std::string> DesktopIntegrationFiles(const std::string& dataFolder);

// Writes (install) or removes the entries. Writing them is the desktop-integration
// command's work; removing them is what "-uninstall" needs.
void RegisterExplorerMenu(bool install);

}  // namespace veltrum::mainwindow
