#include "mainwindow/ProgramEntry.h"

#include <QCoreApplication>
#include <QTimer>

#include <iostream>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "localisation/TextCatalog.h"
#include "mainwindow/DisabledImages.h"
#include "mainwindow/ElevationChoice.h"
#include "mainwindow/LocaleFolders.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramHelp.h"
#include "mainwindow/SettingsLocation.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/VeltrumApplication.h"
#include "mainwindow/export/UnattendedRun.h"
#include "platform/Folders.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/Process.h"
#include "platform/FileLock.h"
#include "scan/DebugLog.h"
#include "storage/MemIniFile.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::u16string_view kSection = u"frmVeltrumMain";

bool EqualsIgnoringCase(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

std::string JoinedSwitches(const scan::CommandLineSwitches& switches) {
  std::string joined;
  for (const std::string& argument : switches.GetSwitchArguments()) joined += " \"" + argument + "\"";
  return joined;
}

void ChooseDefaultLanguage(const QString& localeFolder) {
  TStartupValues& startup = Startup();
  startup.DefaultLanguageCode = DefaultLanguageCodeFor(localeFolder, UserIso639LanguageName());
  startup.InterfaceLanguage = startup.DefaultLanguageCode;
  scan::DebugLog(("DefaultLanguageCode=" + startup.DefaultLanguageCode).toStdString());
}

// An unattended run needs no window and no display: the scan and the exports run on
// this thread and the process ends with their exit code.
int RunCommandLine(int argc, char** argv, const scan::CommandLineSwitches& switches) {
  QCoreApplication application(argc, argv);  // for the MIME database of the type names
  application.setApplicationName(QStringLiteral("Veltrum"));
  try {
    return exports::RunUnattended(switches, scan::TDriveTable::Current(), {}, std::cerr);
  } catch (const std::exception& error) {
    // Out of memory, or a mount table that cannot be read: still one line and a failure.
    std::cerr << "veltrum: " << error.what() << '\n';
    scan::DebugLog(std::string("Command line: ") + error.what());
    return exports::kExitFailed;
  }
}

int RunWindow(int argc, char** argv) {
  TVeltrumApplication application(argc, argv);
  InstallDisabledImageDrawing();
  InstallProgramHelp();
  application.setApplicationName(QStringLiteral("Veltrum"));
  TfrmVeltrumMain window(GetIniFileName());
  window.show();
  return application.exec();
}

}  // namespace

TOneShot OneShotVerbOf(const scan::CommandLineSwitches& switches) {
  const std::vector<std::string>& arguments = switches.Arguments();
  if (arguments.empty()) return {};
  if (EqualsIgnoringCase(arguments[0], "-uninstall")) return {TOneShotVerb::Uninstall, {}};
  if (EqualsIgnoringCase(arguments[0], "-setlanguage") && arguments.size() > 1 && !arguments[1].empty()) {
    return {TOneShotVerb::SetLanguage, arguments[1]};
  }
  return {};
}

std::optional<TEarlySettings> ReadEarlySettings(const std::string& iniFileName, const QString& defaultLanguage,
                                                const std::string& languageToStore) {
  TEarlySettings settings{kRunAsAdminDefault, defaultLanguage};
  try {
    storage::TMemIniFile ini(QString::fromStdString(iniFileName).toStdU16String());
    settings.RunAsAdmin =
        QString::fromStdU16String(ini.ReadString(kSection, u"actRunAsAdmin_Checked", u"FALSE")).toStdString();
    if (!languageToStore.empty()) {
      ini.WriteString(kSection, u"language", QString::fromStdString(languageToStore).toStdU16String());
      ini.UpdateFile();
    }
    settings.Language =
        QString::fromStdU16String(ini.ReadString(kSection, u"language", defaultLanguage.toStdU16String()));
  } catch (const std::exception& error) {
    scan::DebugLog(std::string("Settings not read at start: ") + error.what());
    if (!languageToStore.empty()) return std::nullopt;
  }
  return settings;
}

QString NoDisplayMessage() {
  return QStringLiteral(
      "Veltrum: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
      "To run unattended, use: veltrum --export=FILE.csv TARGET");
}

bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int RunProgram(int argc, char** argv) {
  const scan::CommandLineSwitches& switches = scan::ProcessCommandLine();
  scan::InitDebugLog();
  scan::DebugLogEnabled = switches.GetSwitchValue("debug", "") == "1";
  scan::DebugLog("Veltrum64 4.05 Start");
  scan::DebugLog("Switches:" + JoinedSwitches(switches));
  TStartupValues& startup = Startup();
  const QString localeFolder = ProgramLocaleFolder();
  startup.LocaleFolder = localeFolder;
  l10n::InitLocalisation({platform::ExecutablePath(), localeFolder});
  ChooseDefaultLanguage(localeFolder);
  startup.Switches = ReadSwitchValues(switches);

  const TOneShot verb = OneShotVerbOf(switches);
  if (verb.Verb == TOneShotVerb::Uninstall) {
    // Only our own marked files are removed; a failure is told, not hidden.
    std::string error;
    if (!platform::RegisterExplorerMenu(false, error)) {
      std::fprintf(stderr, "Veltrum: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  const std::string iniFileName = GetIniFileName();
  const std::optional<TEarlySettings> early =
      ReadEarlySettings(iniFileName, startup.DefaultLanguageCode, verb.Language);
  if (!early) {
    std::fprintf(stderr, "Veltrum: the language could not be stored in %s\n", iniFileName.c_str());
    return 1;
  }
  startup.InterfaceLanguage = early->Language;
  l10n::SwitchLanguage(startup.InterfaceLanguage);
  if (verb.Verb == TOneShotVerb::SetLanguage) return 0;

  startup.CommandLineMode = IsCommandLineMode(startup.Switches);
  const TElevationRequest request{early->RunAsAdmin, startup.CommandLineMode, !startup.Switches.DumpMftFile.empty(),
                                  switches.GetSwitchValue("admin", "")};
  if (WantsElevation(request) && !IsRunningAsAdmin(true, switches)) {
    if (const std::optional<int> code = RestartElevated(switches.GetPlainArgument(1))) return *code;
  }
  scan::DebugLog("Creating lock file");
  // Marks a running instance; nothing decides on it, so a second instance starts as well.
  const platform::UniqueFd instanceLock =
      platform::OpenLockFile(platform::JoinPath(GetSettingsFolder(), "VeltrumMutex.lock"), true);
  if (instanceLock) (void)platform::TryLock(instanceLock.Get(), platform::LockKind::Shared);

  if (!startup.CommandLineMode && !DisplayAvailable()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage().toUtf8().constData());
    return 1;
  }
  const int code = startup.CommandLineMode ? RunCommandLine(argc, argv, switches) : RunWindow(argc, argv);
  scan::DebugLog("Veltrum terminating");
  l10n::FinishLocalisation();
  return code;
}

}  // namespace veltrum::mainwindow
