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

class EScanError : public std::runtime_error, public platform::TToldFailure {
 public:
  // A text made while the program runs, looked up whole where it is shown.
  explicit EScanError(const std::string& what) : std::runtime_error(what), message_(platform::ExceptionText(what)) {}
  // Words written here are a message of the catalogue (Said), or the template never
  // reaches it and they are never translated: the text of a literal is refused.
  EScanError(const char*) = delete;
  explicit EScanError(platform::TMessageText message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}

  const platform::TMessageText& Message() const { return message_; }
  const platform::TMessageText& Told() const noexcept override { return message_; }

 private:
  platform::TMessageText message_;
};

// The English text of a failure of a scan: running out of memory says so in words.
inline std::string FailureText(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "Out of memory" : error.what();
}

// The same failure as a message to be put into the user's language.
inline platform::TMessageText FailureMessage(const std::exception& error) { return platform::FailureMessageOf(error); }

}  // namespace veltrum::scan
