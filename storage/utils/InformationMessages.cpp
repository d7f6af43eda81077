#include "storage/utils/InformationMessages.h"

#include <cstdio>
#include <utility>

#include "platform/DebugLog.h"

namespace veltrum::storage {
namespace {

TInformationShower& Shower() {
  static TInformationShower shower;
  return shower;
}

}  // namespace

void SetInformationShower(TInformationShower shower) { Shower() = std::move(shower); }

void ShowInformation(const platform::TMessageText& message) {
  const std::string english = message.English();
  platform::DebugLog("Information: " + english);
  if (Shower()) {
    Shower()(message);
  } else {
    std::fprintf(stderr, "%s\n", english.c_str());
  }
}

}  // namespace veltrum::storage
