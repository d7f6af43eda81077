// The scan engine's exception. It carries what the failure tells the user as a message
// (platform/pure/MessageText.h), put into words where it is shown: the window's list of
// failed targets and the unattended run's standard error. what() is its English, for
// the debug log.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/pure/MessageText.h"

namespace veltrum::scan {

// A text the program did not word (an exception's), looked up whole where it is shown.
inline platform::TMessageText UnwordedText(const char* text) { return platform::TMessageText(std::string(text)); }

class EScanError : public std::runtime_error {
 public:
  // A text made while the program runs, looked up whole where it is shown.
  using std::runtime_error::runtime_error;
  // Words written here are a message of the catalogue (Said), or the template never
  // reaches it and they are never translated: the text of a literal is refused.
  EScanError(const char*) = delete;
  explicit EScanError(platform::TMessageText message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}

  platform::TMessageText Message() const {
    return message_.Empty() ? UnwordedText(what()) : message_;
  }

 private:
  platform::TMessageText message_;
};

// The English text of a failure of a scan: running out of memory says so in words.
inline std::string FailureText(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "Out of memory" : error.what();
}

// The same failure as a message to be put into the user's language.
inline platform::TMessageText FailureMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return platform::Said("Out of memory");
  if (const auto* scanError = dynamic_cast<const EScanError*>(&error)) return scanError->Message();
  return UnwordedText(error.what());
}

}  // namespace veltrum::scan
