#include "platform/toolkit/ApplicationHelp.h"

#include <QVariant>
#include <QWidget>

#include "platform/DebugLog.h"

#include <string>
#include <utility>

namespace veltrum::toolkit {

namespace {

constexpr char kHelpContextProperty[] = "HelpContext";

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

void SetHelpContext(QWidget& control, int HelpContext) { control.setProperty(kHelpContextProperty, HelpContext); }

int HelpContextOf(const QWidget& control) {
  for (const QWidget* run = &control; run != nullptr; run = run->parentWidget()) {
    const int context = run->property(kHelpContextProperty).toInt();
    if (context != 0) return context;
  }
  return 0;
}

}  // namespace veltrum::toolkit
