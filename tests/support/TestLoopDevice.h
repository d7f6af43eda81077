// A drive that can be plugged in and out: an ext4 image made at test time, and loop
// devices of the test's own to attach it to (TestMount::Loop mounts it). A loop device
// freed by one image is soon another's, and a drive plugged in again often comes back
// under another device: a test plugs its images into devices it chose, under the same
// number or another, whatever other users of loop devices do meanwhile.
//
// Needs CAP_SYS_ADMIN, /dev/loop-control and mkfs.ext4: tests skip on Error().
#pragma once

#include <string>

namespace veltrum::testing {

// Makes the file `image` an empty ext4 file system of `megabytes`, with a fresh UUID;
// empty, or why not.
std::string MakeExt4Image(const std::string& image, int megabytes = 8);

// A loop device added for the life of the object under a number far above those the
// system hands out first, so that no one else takes it while nothing is attached to it;
// removed again at the end.
class TestLoopDevice {
 public:
  TestLoopDevice();
  ~TestLoopDevice();
  TestLoopDevice(const TestLoopDevice&) = delete;
  TestLoopDevice& operator=(const TestLoopDevice&) = delete;

  // "/dev/loopN"; empty when there is none.
  const std::string& Path() const { return path_; }
  // Why there is none; empty when there is.
  const std::string& Error() const { return error_; }

 private:
  int number_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace veltrum::testing
