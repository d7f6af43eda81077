// Where the program finds its own files and keeps the user's: the executable's folder
// and the XDG folders that stand in for the roaming application-data folder.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::platform {

// The folder holding the running executable, without a trailing separator.
std::string ExecutableFolder();

// $XDG_RUNTIME_DIR when it is an absolute path, else empty.
std::string UserRuntimeFolder();

// $TMPDIR when it is an absolute path, else /tmp.
std::string TemporaryFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string UserConfigFolder();

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string UserDataFolder();

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
std::string UserStateFolder();

// Creates the folder and every missing parent (mode 0777 less the umask), following
// only the links a write follows (WriteTarget.h). Returns false when a part cannot be
// created, exists as a non-folder or lies behind another user's link.
bool MakeFolders(std::string_view path);

// Joins a folder and a name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace veltrum::platform
