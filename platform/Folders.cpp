#include "platform/Folders.h"

#include <cstdlib>

#include "platform/Process.h"
#include "platform/pure/PathParts.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {
namespace {

std::string AbsoluteEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string HomeFolder() {
  std::string home = AbsoluteEnvironment("HOME");
  return home.empty() ? std::string("/tmp") : home;
}


}  // namespace

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  if (path.empty()) return ".";
  return std::string(FolderOf(path));
}

std::string UserRuntimeFolder() { return std::string(WithoutTrailingSlashes(AbsoluteEnvironment("XDG_RUNTIME_DIR"))); }

std::string TemporaryFolder() {
  const std::string folder = AbsoluteEnvironment("TMPDIR");
  return folder.empty() ? std::string("/tmp") : std::string(WithoutTrailingSlashes(folder));
}

std::string UserConfigFolder() {
  std::string folder = AbsoluteEnvironment("XDG_CONFIG_HOME");
  return std::string(WithoutTrailingSlashes(folder.empty() ? JoinPath(HomeFolder(), ".config") : folder));
}

std::string UserDataFolder() {
  std::string folder = AbsoluteEnvironment("XDG_DATA_HOME");
  return std::string(WithoutTrailingSlashes(folder.empty() ? JoinPath(HomeFolder(), ".local/share") : folder));
}

std::string UserStateFolder() {
  std::string folder = AbsoluteEnvironment("XDG_STATE_HOME");
  return std::string(WithoutTrailingSlashes(folder.empty() ? JoinPath(HomeFolder(), ".local/state") : folder));
}

bool MakeFolders(std::string_view path) {
  return !path.empty() && OpenFolderChain(std::string(path), MissingFolders::Made).Found();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path.push_back('/');
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  path.append(name);
  return path;
}

}  // namespace veltrum::platform
