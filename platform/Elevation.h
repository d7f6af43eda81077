// Elevation on Linux: "elevated" means the process may read raw NTFS volumes (their
// block devices), and an elevated copy of the program is started through pkexec.
//
// The program reaches both through Elevation(), a replaceable service, so tests decide
// what the probe answers and record the argument vector instead of running pkexec.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltrum::platform {

class ElevationService {
 public:
  virtual ~ElevationService() = default;

  // Whether this process may read raw volumes.
  virtual bool CanReadRawVolumes() = 0;

  // Runs `executable` with `arguments` elevated and waits until it ends. The result is
  // the elevated program's exit code, or nothing when the elevation was refused,
  // dismissed or could not be started at all: then the caller keeps running.
  virtual std::optional<int> RunElevated(const std::string& executable,
                                         const std::vector<std::string>& arguments) = 0;
};

// The process's service: the system one unless a test installed another.
ElevationService& Elevation();
// Installs `service` (not owned; nullptr restores the system service).
void SetElevation(ElevationService* service);

// The system's answers, for callers that want them without the replaceable service.
// Root may read every block device; anyone else may when the boot sector of the first
// NTFS block device of the mount table can be read.
bool ProcessCanReadRawVolumes();

// The pkexec argument vector that restarts `executable` with `arguments`, carrying the
// display variables over (pkexec clears the environment, and the elevated program
// needs the user's display to show its window).
std::vector<std::string> PkexecArguments(const std::string& executable,
                                         const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment);

// Starts argv (argv[0] searched in PATH) and waits for it; nothing when it could not be
// started.
std::optional<int> RunAndWait(const std::vector<std::string>& argv);

}  // namespace veltrum::platform
