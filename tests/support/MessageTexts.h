// Messages (platform/pure/MessageText.h) as a test reads them: their English words.
#pragma once

#include <string>
#include <vector>

#include "platform/pure/MessageText.h"

// In the messages' own namespace, so that a call finds it by its argument.
namespace veltrum::platform {

inline std::vector<std::string> EnglishTexts(const std::vector<platform::TMessageText>& messages) {
  std::vector<std::string> texts;
  for (const platform::TMessageText& message : messages) texts.push_back(message.English());
  return texts;
}

}  // namespace veltrum::platform
