// Removing files for the user: to the Trash or for good. An interface, so tests of the
// commands that delete can count calls and fail on purpose; the Linux implementation is
// platform/desktop's SystemFileDisposal (the freedesktop Trash and DeletePermanently).
#pragma once

#include <string>
#include <vector>

#include "platform/FileDeletion.h"

namespace veltrum::platform {

class FileDisposal {
 public:
  virtual ~FileDisposal() = default;

  // Moves the item to the Trash. False with a reason when it could not; the item is
  // then left where it was (never deleted instead).
  virtual bool MoveToTrash(const std::string& path, std::string& reason) = 0;
  // Deletes the item for good (see DeletePermanently); the failures, empty on success.
  virtual std::vector<DeletionFailure> Delete(const std::string& path) = 0;
  // A file system is mounted at the path.
  virtual bool IsMountPoint(const std::string& path) = 0;
};

}  // namespace veltrum::platform
