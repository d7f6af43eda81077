// What the build settles about the product: the machine it was built for, named as the
// system names it ("x86_64", "aarch64"), and the addresses of its web page and of its
// help. A build names the addresses (VELTRUM_WEB_PAGE, VELTRUM_HELP_URL); without them
// they are empty: the window shows no web link and help opens the installed manual.
#pragma once

#include <string_view>

namespace veltrum::mainwindow {

std::string_view BuildMachine();
std::string_view ProductWebPage();
std::string_view ProductHelpAddress();

// The web page as a link shows it: without its scheme and trailing "/".
std::string_view WebPageLinkText(std::string_view address);

}  // namespace veltrum::mainwindow
