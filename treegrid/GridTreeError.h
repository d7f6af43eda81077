// EGridTreeError: the tree-grid's one exception type. Its help context carries a code
// (2001..2007) so callers tell the cases apart without parsing the text.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrum::grid {

class EGridTreeError : public std::runtime_error {
 public:
  EGridTreeError(const std::string& message, int helpContext)
      : std::runtime_error(message), HelpContext(helpContext) {}
  int HelpContext;
};

inline constexpr const char* SWrongMoveError = "Target node cannot be a child node of the node to be moved.";
inline constexpr const char* SWrongStreamFormat = "Unable to load tree structure, the format is wrong.";
inline constexpr const char* SWrongStreamVersion = "Unable to load tree structure, the version is unknown.";
inline constexpr const char* SStreamTooSmall = "Unable to load tree structure, not enough data available.";
inline constexpr const char* SCorruptStream1 = "Stream data corrupt. A node's anchor chunk is missing.";
inline constexpr const char* SCorruptStream2 = "Stream data corrupt. Unexpected data after node's end position.";
inline constexpr const char* SClipboardFailed = "Clipboard operation failed.";

[[noreturn]] inline void RaiseTreeError(const std::string& message, int helpContext) {
  throw EGridTreeError(message, helpContext);
}

}  // namespace veltrum::grid
