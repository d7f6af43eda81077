// The user-interface thread over Qt's event loop: what monitors and device
// notifications below the toolkit are handed so that their reports reach the UI.
#pragma once

#include <functional>
#include <string>

#include "platform/MainThread.h"

namespace veltrum::toolkit {

class QtMainThread : public platform::MainThread {
 public:
  // Receives errors that escaped event handlers; by default they are written to the
  // Qt message log as warnings.
  using UnhandledHandler = std::function<void(std::exception_ptr)>;

  // Made on the user-interface thread, while the application object exists.
  explicit QtMainThread(UnhandledHandler onUnhandled = {});

  void Post(std::function<void()> task) override;
  std::unique_ptr<ReadableWatch> WatchReadable(int fd, std::function<void()> onReadable) override;
  void ReportUnhandled(std::exception_ptr error) override;

 private:
  UnhandledHandler onUnhandled_;
};

// The message of an error, for reports: its what() text, or a fixed text.
std::string UnhandledErrorText(std::exception_ptr error);

}  // namespace veltrum::toolkit
