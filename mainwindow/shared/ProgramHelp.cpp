#include "mainwindow/shared/ProgramHelp.h"

#include <QApplication>

#include <array>
#include <string_view>

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/ProductBuild.h"
#include "platform/DebugLog.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/pure/FileNames.h"
#include "platform/toolkit/ApplicationHelp.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::array<THelpSection, 5> kSections = {{
    {hcMainWindow, "using-veltrum"},
    {hcFolderTree, "the-folder-tree"},
    {hcFileList, "the-file-list"},
    {hcFileTypes, "the-file-types"},
    {hcTreemap, "the-treemap"},
}};

// A desktop without a browser opens nothing: the user is told where the manual is (its
// whole path or address), so it can be read some other way.
void TellManualNotShown(const std::string& where) {
  platform::DebugLog("The manual could not be opened: " + where);
  const QString text = l10n::Translate(QStringLiteral("No web browser could show the manual. It is at %1."));
  const QString shown = formatting::ShownInput(platform::DecodeFileName(where), std::string_view::npos);
  ShowMessageDialog(QApplication::activeWindow(), text.arg(shown), TMsgDlgType::mtError, mbOK);
}

bool OpenHelp(int HelpContext, const std::string& englishManual, const std::string& helpAddress) {
  const std::string manualPath = ManualInWindowLanguage(englishManual);
  const std::string section = HelpSectionOf(HelpContext);
  platform::Launcher& launcher = *DesktopSeams().Launcher;
  const bool opened = helpAddress.empty()
                          ? launcher.HasDocumentViewer(manualPath) && launcher.OpenDocumentAt(manualPath, section)
                          : launcher.OpenWebPage(section.empty() ? helpAddress : helpAddress + '#' + section);
  if (!opened) TellManualNotShown(helpAddress.empty() ? manualPath : helpAddress);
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

std::string ManualInWindowLanguage(const std::string& englishManual) {
  const l10n::TTextCatalogInstance* catalogue = l10n::DefaultCatalogInstance();
  const QString language = catalogue ? catalogue->GetCurrentLanguage().section(u'_', 0, 0) : QString();
  constexpr std::string_view kPage = ".html";
  if (language.isEmpty() || language == u"en" || !englishManual.ends_with(kPage)) return englishManual;
  const std::string translated = englishManual.substr(0, englishManual.size() - kPage.size()) + '.' +
                                 language.toStdString() + std::string(kPage);
  return platform::KindOf(translated) == platform::FileKind::Regular ? translated : englishManual;
}

std::string ProgramManualPath() { return platform::JoinPath(platform::ExecutableFolder(), "manual.html"); }

void InstallProgramHelp(const std::string& manualPath, const std::string& helpAddress) {
  toolkit::SetApplicationHelpHandler(
      [manualPath, helpAddress](int HelpContext) { return OpenHelp(HelpContext, manualPath, helpAddress); });
}

void InstallProgramHelp() { InstallProgramHelp(ProgramManualPath(), std::string(ProductHelpAddress())); }

}  // namespace veltrum::mainwindow
