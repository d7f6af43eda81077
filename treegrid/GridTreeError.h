// EGridTreeError: the tree-grid's one exception type. Its help context carries a code
// (2001..2007) so callers tell the cases apart without parsing the text. What it says is
// kept as a message template (platform/pure/MessageText.h) that the layer showing it puts
// into the user's language (l10n::TranslateMessage); what() is the English text.
#pragma once

#include <stdexcept>
#include <utility>

#include "platform/pure/MessageText.h"

namespace veltrum::grid {

class EGridTreeError : public std::runtime_error {
 public:
  EGridTreeError(platform::TMessageText message, int helpContext)
      : std::runtime_error(message.English()), HelpContext(helpContext), FMessage(std::move(message)) {}
  const platform::TMessageText& Message() const { return FMessage; }
  int HelpContext;

 private:
  platform::TMessageText FMessage;
};

// The coded messages, texts of the program's catalogue.
inline platform::TMessageText SWrongMoveError() {
  return platform::Said("Target node cannot be a child node of the node to be moved.");
}
inline platform::TMessageText SWrongStreamFormat() {
  return platform::Said("Unable to load tree structure, the format is wrong.");
}
inline platform::TMessageText SWrongStreamVersion() {
  return platform::Said("Unable to load tree structure, the version is unknown.");
}
inline platform::TMessageText SStreamTooSmall() {
  return platform::Said("Unable to load tree structure, not enough data available.");
}
inline platform::TMessageText SCorruptStream1() {
  return platform::Said("Stream data corrupt. A node's anchor chunk is missing.");
}
inline platform::TMessageText SCorruptStream2() {
  return platform::Said("Stream data corrupt. Unexpected data after node's end position.");
}
inline platform::TMessageText SClipboardFailed() { return platform::Said("Clipboard operation failed."); }

[[noreturn]] inline void RaiseTreeError(platform::TMessageText message, int helpContext) {
  throw EGridTreeError(std::move(message), helpContext);
}

}  // namespace veltrum::grid
