#include "mainwindow/ProgramHelp.h"

#include "mainwindow/DesktopSeams.h"
#include "platform/toolkit/ApplicationHelp.h"

namespace veltrum::mainwindow {

std::string ProgramHelpPage(int HelpContext) {
  std::string page = std::string(kProductWebPage) + "help/";
  if (HelpContext != 0) page += "#context-" + std::to_string(HelpContext);
  return page;
}

void InstallProgramHelp() {
  toolkit::SetApplicationHelpHandler(
      [](int HelpContext) { return DesktopSeams().Launcher->OpenWebPage(ProgramHelpPage(HelpContext)); });
}

}  // namespace veltrum::mainwindow
