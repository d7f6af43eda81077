// A file system mounted at an existing folder for the life of the object (a tmpfs, a
// folder bound there, an NTFS image read through the Linux driver, or an ext4 image
// plugged in through a loop device). The test process
// first moves into a mount namespace of its own (once), so the mount is gone with the
// process even when a test dies before its end, and the machine never sees it. Needs
// CAP_SYS_ADMIN: tests skip on Error().
#pragma once

#include <string>

namespace veltrum::testing {

class TestMount {
 public:
  struct Tmpfs {
    std::string Options = "mode=1777";
  };
  struct Bind {
    std::string Source;
  };
  // The image read-only through ntfs-3g, as a user mounts it (needs FUSE), with
  // ntfs-3g's options (streams_interface=windows names a stream as "file:stream").
  struct Ntfs3g {
    std::string Image;
    std::string Options = "ro";
  };
  // The ext4 image attached to the loop device `Device` (tests/support/TestLoopDevice.h)
  // and mounted; the unmount detaches it again, as an unplug would.
  struct Loop {
    std::string Image;
    std::string Device;
  };

  explicit TestMount(const std::string& folder);  // a tmpfs with the default options
  TestMount(const std::string& folder, const Tmpfs& tmpfs);
  TestMount(const std::string& folder, const Bind& bind);
  TestMount(const std::string& folder, const Ntfs3g& ntfs);
  TestMount(const std::string& folder, const Loop& loop);
  ~TestMount();
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  // Why there is no mount; empty when there is.
  const std::string& Error() const { return error_; }

 private:
  std::string folder_;
  std::string error_;
};

}  // namespace veltrum::testing
