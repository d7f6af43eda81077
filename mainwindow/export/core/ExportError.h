// EExportError: the exports' exception; its message is the user-facing text naming
// the file and the system's reason ("Cannot write /out/a.csv: No space left on device").
#pragma once

#include <stdexcept>
#include <string>

namespace veltrum::mainwindow::exports {

class EExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltrum::mainwindow::exports
