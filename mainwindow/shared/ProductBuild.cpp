#include "mainwindow/shared/ProductBuild.h"

namespace veltrum::mainwindow {

std::string_view BuildMachine() { return VELTRUM_MACHINE; }
std::string_view ProductWebPage() { return VELTRUM_WEB_PAGE; }
std::string_view ProductHelpAddress() { return VELTRUM_HELP_URL; }

std::string_view WebPageLinkText(std::string_view address) {
  if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos)
    address.remove_prefix(scheme + 3);
  while (address.ends_with('/')) address.remove_suffix(1);
  return address;
}

}  // namespace veltrum::mainwindow
