#include "platform/FreePageReporting.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace veltrum::platform {
namespace {

constexpr std::size_t kFreePageReportingBit = 5;  // VIRTIO_BALLOON_F_REPORTING
constexpr const char* kBalloonDevices = "/sys/bus/virtio/drivers/virtio_balloon";

}  // namespace

bool BalloonReportsFreePages(std::string_view features) noexcept {
  return features.size() > kFreePageReportingBit && features[kFreePageReportingBit] == '1';
}

bool FreedMemoryGoesToHost() noexcept {
  try {
    std::error_code error;
    for (std::filesystem::directory_iterator device(kBalloonDevices, error), end; !error && device != end;
         device.increment(error)) {
      std::ifstream file(device->path() / "features");
      std::string features;
      if (std::getline(file, features) && BalloonReportsFreePages(features)) return true;
    }
  } catch (...) {
    // Nothing could be read (no memory for a path): as on a machine without a balloon.
  }
  return false;
}

}  // namespace veltrum::platform
