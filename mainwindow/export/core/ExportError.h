// EExportError: the exports' exception; its message names the file and the system's
// reason ("Cannot write /out/a.csv: No space left on device"), put into the reader's
// language where it is shown; what() is its English, for the debug log.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/pure/MessageText.h"

namespace veltrum::mainwindow::exports {

class EExportError : public std::runtime_error, public platform::TToldFailure {
 public:
  explicit EExportError(platform::TMessageText message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}
  const platform::TMessageText& Message() const { return message_; }
  const platform::TMessageText& Told() const noexcept override { return message_; }

 private:
  platform::TMessageText message_;
};

// What an export's failure tells the user: its own message, or that of a failure that is
// not the export's.
inline platform::TMessageText ExportFailureMessage(const std::exception& error) {
  return platform::FailureMessageOf(error);
}

}  // namespace veltrum::mainwindow::exports
