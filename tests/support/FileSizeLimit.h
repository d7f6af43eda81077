// A limit on the size of the files this process writes (RLIMIT_FSIZE, which holds for
// root too), for tests of a write that fails half-way: a write past the limit fails
// with EFBIG instead of raising SIGXFSZ, which is ignored while the limit stands. The
// previous limit and signal disposition come back when the object goes.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace veltrum::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether the limit was set.
  bool Holds() const { return holds_; }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool holds_ = false;
};

}  // namespace veltrum::testing
