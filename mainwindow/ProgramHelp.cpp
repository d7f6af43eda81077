#include "mainwindow/ProgramHelp.h"

#include <array>

#include "mainwindow/DesktopSeams.h"
#include "mainwindow/ProductBuild.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/toolkit/ApplicationHelp.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::array<THelpSection, 4> kSections = {{
    {hcMainWindow, "using-veltrum"},
    {hcFolderTree, "the-folder-tree"},
    {hcFileList, "the-file-list"},
    {hcFileTypes, "the-file-types"},
}};

bool OpenHelp(int HelpContext, const std::string& manualPath, const std::string& helpAddress) {
  const std::string section = HelpSectionOf(HelpContext);
  platform::Launcher& launcher = *DesktopSeams().Launcher;
  if (!helpAddress.empty()) return launcher.OpenWebPage(section.empty() ? helpAddress : helpAddress + '#' + section);
  const bool opened = launcher.OpenDocumentAt(manualPath, section);
  if (!opened) platform::DebugLog("The manual could not be opened: " + manualPath);
  return opened;
}

}  // namespace

std::span<const THelpSection> HelpSections() { return kSections; }

std::string HelpSectionOf(int HelpContext) {
  for (const THelpSection& section : kSections) {
    if (section.Context == HelpContext) return section.Anchor;
  }
  return {};
}

std::string ProgramManualPath() { return platform::JoinPath(platform::ExecutableFolder(), "manual.html"); }

void InstallProgramHelp(const std::string& manualPath, const std::string& helpAddress) {
  toolkit::SetApplicationHelpHandler(
      [manualPath, helpAddress](int HelpContext) { return OpenHelp(HelpContext, manualPath, helpAddress); });
}

void InstallProgramHelp() { InstallProgramHelp(ProgramManualPath(), std::string(ProductHelpAddress())); }

}  // namespace veltrum::mainwindow
