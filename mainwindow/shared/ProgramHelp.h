// The program's help: the manual installed beside the program (manual.html, made from
// the README at build time, and manual.de.html from README.de.md, opened while the
// window speaks German), or the build's help address where it names one, opened
// through the desktop seam's launcher at the section of a help context; where no browser
// can show the manual, the user is told where it is. The window's form, pages and panes
// carry the contexts; F1 reaches them through the toolkit's application help.
#pragma once

#include <span>
#include <string>

namespace veltrum::mainwindow {

// The help contexts of the program's form and views.
enum THelpContext : int {
  hcMainWindow = 100,
  hcFolderTree = 110,
  hcFileList = 120,
  hcFileTypes = 130,
  hcTreemap = 140,
};

struct THelpSection {
  int Context;
  const char* Anchor;  // the id of the manual's heading (its README heading as a slug)
};

// Every context with its section of the manual.
std::span<const THelpSection> HelpSections();

// The section of a context; empty for a context without one (the manual's start).
std::string HelpSectionOf(int HelpContext);

// The manual installed with the running program (the English one).
std::string ProgramManualPath();
// The manual help opens: the one in the language the window speaks where it ships
// beside the English one ("manual.de.html" beside "manual.html"), else the English one.
std::string ManualInWindowLanguage(const std::string& englishManual);

// Makes help open `helpAddress` (an http or https page) at the context's section, or
// without one the manual at `manualPath`; for the whole process (at start-up).
void InstallProgramHelp(const std::string& manualPath, const std::string& helpAddress);
// The same with the program's manual and the build's help address.
void InstallProgramHelp();

}  // namespace veltrum::mainwindow
