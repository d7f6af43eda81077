// The program's place in the desktop: a desktop entry that offers it for folders and
// opens ".mft" dumps, and the MIME type of those dumps, both under the user's data
// folder ($XDG_DATA_HOME):
//   applications/veltrum.desktop        Exec=<executable> %f
//   mime/packages/veltrum-mft.xml       application/x-veltrum-mft for *.mft
// Installing rewrites them when their text differs (the executable moved) and updates
// the MIME cache (update-mime-database; update-desktop-database when it exists).
// Only ever our own files are written or removed: a file at one of these names that
// does not carry our marker is left alone and reported.
#pragma once

#include <string>

namespace veltrum::platform {

inline constexpr char kDumpMimeType[] = "application/x-veltrum-mft";

struct DesktopIntegrationPaths {
  std::string desktopEntry;
  std::string mimePackage;
};
DesktopIntegrationPaths IntegrationPathsIn(const std::string& dataFolder);

// The texts written; the executable is quoted by the Exec rules.
std::string IntegrationDesktopEntryText(const std::string& executable);
std::string IntegrationMimePackageText();

// Quotes one argument of an Exec line (and escapes it as a desktop-file value), so
// it expands back to exactly itself.
std::string QuoteExecArgument(const std::string& argument);

// Writes (install) or removes our files below `dataFolder`. False with a reason
// (a line per problem) when something could not be done.
bool InstallDesktopIntegration(const std::string& dataFolder, const std::string& executable, std::string& error);
bool RemoveDesktopIntegration(const std::string& dataFolder, std::string& error);

// The program's own call, at every start in window mode, on the option's toggle and for
// "-uninstall": our files under $XDG_DATA_HOME for the running executable.
bool RegisterExplorerMenu(bool install, std::string& error);

}  // namespace veltrum::platform
