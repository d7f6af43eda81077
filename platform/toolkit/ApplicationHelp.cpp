#include "platform/toolkit/ApplicationHelp.h"

#include "platform/DebugLog.h"

#include <string>
#include <utility>

namespace veltrum::toolkit {

namespace {

TApplicationHelpHandler& InstalledHandler() {
  static TApplicationHelpHandler handler;
  return handler;
}

}  // namespace

void SetApplicationHelpHandler(TApplicationHelpHandler Handler) { InstalledHandler() = std::move(Handler); }

bool ShowApplicationHelp(int HelpContext) {
  if (!InstalledHandler()) {
    platform::DebugLog("Help asked for context " + std::to_string(HelpContext) + ", but the program has no help");
    return false;
  }
  return InstalledHandler()(HelpContext);
}

}  // namespace veltrum::toolkit
