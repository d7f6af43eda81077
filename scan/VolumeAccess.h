// How the running system answers whether a path is an NTFS volume that may be read raw.
// A header of its own so that the window can hold the answers without the engine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace veltrum::scan {

struct TVolumeAccess {
  // The NTFS volume a path names (platform::ResolveNtfsSource): the path itself for an
  // NTFS device or image, else the device of the NTFS volume mounted whole at the path.
  std::function<std::optional<std::string>(const std::string& path)> NtfsVolumeOf;
  // May this process read the device or image raw (read permission on it)?
  std::function<bool(const std::string& device)> MayReadRaw;
};

// The running system's answers.
TVolumeAccess SystemVolumeAccess();

}  // namespace veltrum::scan
