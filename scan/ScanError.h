// The scan engine's exception: its message is user-facing text (UTF-8), shown per scan
// target after the scan.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrum::scan {

class EScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltrum::scan
