// The program's help: the help page of the product's web site, opened through the
// desktop seam's launcher. The controls reach it through the toolkit's application
// help (F1 on a tree that gives a help context); a context picks its section.
#pragma once

#include <string>

namespace veltrum::mainwindow {

// The address of the help page, with "#context-N" for a context other than 0.
std::string ProgramHelpPage(int HelpContext);

// Makes the help page the application's help for the whole process (at start-up).
void InstallProgramHelp();

}  // namespace veltrum::mainwindow
