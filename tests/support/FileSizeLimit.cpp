#include "tests/support/FileSizeLimit.h"

namespace veltrum::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous_;
  small.rlim_cur = bytes;
  holds_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  if (!holds_) std::signal(SIGXFSZ, previousHandler_);
}

FileSizeLimit::~FileSizeLimit() {
  if (!holds_) return;
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace veltrum::testing
