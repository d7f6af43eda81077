#include "platform/Elevation.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Mounts.h"

extern char** environ;

namespace veltrum::platform {
namespace {

// pkexec's own exit codes: 126 the user dismissed the prompt, 127 not authorised or
// pkexec failed. Veltrum itself never ends with either.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecRefused = 127;

// The variables an elevated window needs to reach the user's display.
constexpr const char* kDisplayVariables[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                                             "XDG_RUNTIME_DIR"};

bool IsBlockDevice(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISBLK(status.st_mode);
}

bool IsNtfsMount(const MountEntry& mount) {
  return mount.fsType == "ntfs" || mount.fsType == "ntfs3" || mount.fsType == "fuseblk";
}

class SystemElevation final : public ElevationService {
 public:
  bool CanReadRawVolumes() override { return ProcessCanReadRawVolumes(); }

  std::optional<int> RunElevated(const std::string& executable,
                                 const std::vector<std::string>& arguments) override {
    std::vector<std::string> environment;
    for (const char* name : kDisplayVariables) {
      if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
        environment.push_back(std::string(name) + "=" + value);
      }
    }
    const std::optional<int> code = RunAndWait(PkexecArguments(executable, arguments, environment));
    if (!code || *code == kPkexecDismissed || *code == kPkexecRefused) return std::nullopt;
    return code;
  }
};

ElevationService*& InstalledService() {
  static ElevationService* service = nullptr;
  return service;
}

}  // namespace

ElevationService& Elevation() {
  static SystemElevation system;
  ElevationService* installed = InstalledService();
  return installed != nullptr ? *installed : system;
}

void SetElevation(ElevationService* service) { InstalledService() = service; }

bool ProcessCanReadRawVolumes() {
  if (::geteuid() == 0) return true;
  for (const MountEntry& mount : ReadMountInfo()) {
    // Reading the boot sector proves the permission and tells NTFS from other fuseblk
    // file systems.
    if (IsNtfsMount(mount) && IsBlockDevice(mount.source)) return HasNtfsBootSector(mount.source);
  }
  return false;
}

std::vector<std::string> PkexecArguments(const std::string& executable,
                                         const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment) {
  std::vector<std::string> argv{"pkexec"};
  if (!environment.empty()) {
    argv.emplace_back("/usr/bin/env");
    argv.insert(argv.end(), environment.begin(), environment.end());
  }
  argv.push_back(executable);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::optional<int> RunAndWait(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) {
    return std::nullopt;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace veltrum::platform
