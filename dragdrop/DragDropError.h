// The drag-and-drop library's exception: misuse of its lists and formats, and the
// refusal to empty data formats under a running transfer. Messages are English and
// are not translated.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrum::dragdrop {

class EDragDropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltrum::dragdrop
