#include "platform/Launcher.h"

#include <algorithm>
#include <cctype>

namespace veltrum::platform {

bool IsWebPageUrl(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  // A web page has a host: "http:foo" or "http:/x" is no address to hand on.
  return url.compare(colon + 1, 2, "//") == 0 && url.size() > colon + 3;
}

}  // namespace veltrum::platform
