// The program's records of its own work (platform/WorkRecords.h) kept in a folder of a
// test's own while the object lives: a test process is one of many at once, and no
// test may take another's records (a delete's report kept for the next start, a
// delete at work).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace veltrum::testing {

// The records of the deletes made while it lives go into `folder`.
class StateFolder {
 public:
  explicit StateFolder(const std::string& folder) {
    if (const char* before = std::getenv("XDG_STATE_HOME")) before_ = before;
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  ~StateFolder() {
    if (before_) {
      setenv("XDG_STATE_HOME", before_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace veltrum::testing
