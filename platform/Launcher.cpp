#include "platform/Launcher.h"

#include "platform/pure/AsciiText.h"

namespace veltrum::platform {

bool IsWebPageUrl(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  const std::string_view scheme = std::string_view(url).substr(0, colon);
  if (!EqualsIgnoringAsciiCase(scheme, "http") && !EqualsIgnoringAsciiCase(scheme, "https")) return false;
  // A web page has a host: "http:foo" or "http:/x" is no address to hand on.
  return url.compare(colon + 1, 2, "//") == 0 && url.size() > colon + 3;
}

}  // namespace veltrum::platform
