// The scan engine's exception: its message is user-facing text (UTF-8), shown per scan
// target after the scan.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace veltrum::scan {

class EScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text a failure of a scan shows: running out of memory says so in words.
inline std::string FailureText(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "Out of memory" : error.what();
}

}  // namespace veltrum::scan
