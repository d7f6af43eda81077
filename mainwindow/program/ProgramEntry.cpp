#include "mainwindow/program/ProgramEntry.h"

#include <QCoreApplication>
#include <QTimer>

#include <iostream>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "localisation/MessageTranslation.h"
#include "localisation/ResourceStrings.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/program/DisabledImages.h"
#include "mainwindow/program/InformationBoxes.h"
#include "mainwindow/program/LocalisationMessages.h"
#include "mainwindow/scan/CommandLineScan.h"
#include "mainwindow/scan/DevicePaths.h"
#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/ProgramHelp.h"
#include "mainwindow/shared/SettingsFile.h"
#include "mainwindow/window/LocaleFolders.h"
#include "mainwindow/window/MainWindow.h"
#if VELTRUM_SCREEN_CHECK
#include "mainwindow/program/ScreenCheck.h"
#endif
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/export/core/CommandLineUsage.h"
#include "mainwindow/export/core/UnattendedRun.h"
#include "mainwindow/program/SettingsLocation.h"
#include "mainwindow/program/VeltrumApplication.h"
#include "mainwindow/program/WindowNeeds.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "platform/pure/FileNames.h"
#include "platform/Folders.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/toolkit/ScreenCursors.h"
#include "platform/toolkit/WidgetDestruction.h"
#include "platform/LastResort.h"
#include "platform/PhaseLog.h"
#include "platform/ProcessLimits.h"
#include "platform/ProcessEnd.h"
#include "platform/Process.h"
#include "platform/pure/ShownInput.h"
#include "platform/BoundedWait.h"
#include "platform/FileLock.h"
#include "platform/DebugLog.h"
#include "scan/Filters.h"
#include "scan/ScanError.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlWndProcHook.h"
#include "platform/pure/AsciiText.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::u16string_view kSection = u"frmVeltrumMain";

using platform::EqualsIgnoringAsciiCase;

// A line on standard error in the user's language, as a terminal shows it.
void TellOnStandardError(const platform::TMessageText& message) {
  const std::string line = platform::TerminalLine(l10n::TranslateMessage(message).toStdString());
  std::fprintf(stderr, "Veltrum: %s\n", line.c_str());
}

std::string JoinedSwitches(const exports::TExportSwitches& switches) {
  std::string joined;
  for (const std::string& argument : switches.SwitchArguments) joined += " \"" + argument + "\"";
  return joined;
}

void ChooseDefaultLanguage(const QString& localeFolder) {
  TStartupValues& startup = Startup();
  startup.DefaultLanguageCode = DefaultLanguageCodeFor(localeFolder, UserIso639LanguageName());
  startup.InterfaceLanguage = startup.DefaultLanguageCode;
  platform::DebugLog(("DefaultLanguageCode=" + startup.DefaultLanguageCode).toStdString());
}

// An unattended run needs no window and no display: the scan and the exports run on
// this thread and the process ends with their exit code.
// Its filters read the window's stored "Folders" box, as the window would.
int RunCommandLine(int argc, char** argv, const scan::CommandLineSwitches& arguments, const TEarlySettings& settings) {
  platform::TPhaseLog phases;
  phases.Mark("start-up");
  QCoreApplication application(argc, argv);  // for the MIME database of the type names
  application.setApplicationName(QStringLiteral("Veltrum"));
  exports::TUnattendedRun::Seams seams = UnattendedSeams(platform::SystemPortableDevices());
  seams.FolderSizes = settings.ShowFolders ? scan::TFolderSizes::Compared : scan::TFolderSizes::NeverMatch;
  seams.Phases = &phases;
  // Every output written and closed: the records (hundreds of megabytes for a large
  // volume) go back with the address space, which the kernel frees in one go, rather
  // than one list at a time first; that release took up to a tenth of a large table
  // pass. A leak-checked build releases them, so its check still sees every release.
  if constexpr (!platform::kLeakCheckedBuild) {
    seams.OutputsClosed = [&phases](int code) {
      phases.Mark("outputs-closed");
      platform::DebugLog("Veltrum terminating");
      platform::EndProcessNow(code);
    };
  }
  try {
    return exports::RunUnattended(Startup().Switches, arguments, scan::TDriveTable::Current(), std::move(seams),
                                  std::cerr);
  } catch (const std::exception& error) {
    // Out of memory, or a mount table that cannot be read: still one line and a failure.
    const std::string told = l10n::TranslateMessage(scan::FailureMessage(error)).toStdString();
    std::cerr << "veltrum: " << platform::TerminalLine(told) << '\n';
    platform::DebugLog(std::string("Command line: ") + error.what());
    return exports::kExitFailed;
  }
}

// The command-line target's scan starts first, before the application and the window
// are made: the window takes it over and shows its progress once it shows. The keyboard
// cannot be asked yet, so the engines are made as without Shift.
std::unique_ptr<TStartedScan> StartStartupScan(const exports::TExportSwitches& switches,
                                               const TEarlySettings& settings) {
  TEngineOptions options;
  options.ShowMaxModifiedDate = settings.ShowMaxModifiedDate;
  return StartCommandLineScan(switches.Target, options, switches.HandedOverDrives());
}

// The window does not fit in what the machine leaves: told on standard error and, when a
// message box can still show, in one. The run ends with 1.
int TellWindowCannotStart(int argc, char** argv, const TWindowStart& start) {
  std::fprintf(stderr, "Veltrum: %s\n", start.Shortage.toUtf8().constData());
  platform::DebugLog("Window not started: " + start.Shortage.toStdString());
  if (start.MessageFits) {
    TVeltrumApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Veltrum"));
    ShowMessageDialog(nullptr, start.Shortage, TMsgDlgType::mtError, mbOK);
  }
  return 1;
}

int RunWindow(int argc, char** argv, const TEarlySettings& settings) {
  platform::TPhaseLog phases;
  phases.Mark("start-up");
  // Before any thread of the window's starts, the startup scan's included.
  const TWindowStart start = CheckWindowStart();
  if (!start.WindowFits) return TellWindowCannotStart(argc, argv, start);
  std::unique_ptr<TStartedScan> startupScan = StartStartupScan(Startup().Switches, settings);
  phases.Mark("scan-started");
  platform::DebugLog("Creating lock file");
  // Marks a running window; a second instance starts as well, cascaded from the first
  // (the lock is free for an exclusive hold only while no other window holds it shared).
  // Unattended runs take none: they write nothing in the settings folder.
  const platform::UniqueFd instanceLock =
      platform::OpenLockFile(platform::JoinPath(GetSettingsFolder(), "VeltrumMutex.lock"), true);
  if (instanceLock) {
    Startup().AnotherWindowOpen = !platform::TryLock(instanceLock.Get(), platform::LockKind::Exclusive);
    (void)platform::TryLock(instanceLock.Get(), platform::LockKind::Shared);
  }
  TVeltrumApplication application(argc, argv);
  if (!StartPainterThreads(start.PainterThreads)) {
    // Taken meanwhile by another program of the user: the toolkit's pool would wait on
    // a thread that never started, also when the process ends.
    std::fprintf(stderr, "Veltrum: %s\n", TooFewThreadsText(platform::LimitOnThreadsNow()).toUtf8().constData());
    platform::EndProcessNow(1);
  }
  phases.Mark("application");
  toolkit::FillComponentDragCursors();  // now that there is a screen
  // The message hooks (storage/, which links no widgets) refuse a widget in its
  // destructor; only the toolkit reads that mark.
  storage::TVlWndProcHook::SetWidgetDestructionTest(&toolkit::IsWidgetInDestructor);
  // Qt's own texts (message boxes, file dialogs) in the chosen language, now that there
  // is an application to translate them for.
  l10n::InstallResourceStringHooks(true);
  // Shift held at start asks for the slow, plain reading: the window scans anew then.
  if (startupScan && ShiftHeldOnKeyboard()) startupScan.reset();
  const TLocalisationMessages localisationMessages;  // before the first caption is looked up
  const TInformationBoxes informationBoxes;
  InstallDisabledImageDrawing();
  InstallProgramHelp();
  application.setApplicationName(QStringLiteral("Veltrum"));
  TfrmVeltrumMain window(GetIniFileName());
  phases.Mark("window-made");
  window.TakeOverStartedScan(std::move(startupScan));
#if VELTRUM_SCREEN_CHECK
  StartScreenCheck(window);
#endif
  window.show();
  phases.Mark("window-shown");
  return application.exec();
}

// What follows is told in the language the settings choose, else in `fallback`: the
// settings are read, nothing is written.
void SpeakTheSettingsLanguage(const QString& fallback) {
  const std::optional<TEarlySettings> early = ReadEarlySettings(GetIniFileName(), fallback, {}, nullptr);
  l10n::SwitchLanguage(early ? early->Language : fallback);
}

// The usage text, or the line for a misspelt switch, in the language the settings choose:
// read, nothing written, nothing logged. Returns the exit code.
int AnswerArguments(const exports::TExportSwitches& switches, const scan::CommandLineSwitches& arguments) {
  const QString localeFolder = ProgramLocaleFolder();
  l10n::InitLocalisation({platform::ExecutablePath(), localeFolder});
  SpeakTheSettingsLanguage(DefaultLanguageCodeFor(localeFolder, UserIso639LanguageName()));
  int code = 0;
  if (switches.Help) {
    std::fputs(exports::UsageText().c_str(), stdout);
  } else {
    std::fprintf(stderr, "veltrum: %s\n", platform::TerminalLine(exports::UnknownSwitchError(arguments)).c_str());
    code = exports::kExitNoTarget;
  }
  l10n::FinishLocalisation();
  return code;
}

}  // namespace

TOneShot OneShotVerbOf(const scan::CommandLineSwitches& switches) {
  const std::vector<std::string>& arguments = switches.Arguments();
  if (arguments.empty()) return {};
  if (EqualsIgnoringAsciiCase(arguments[0], "-uninstall")) return {TOneShotVerb::Uninstall, {}};
  if (EqualsIgnoringAsciiCase(arguments[0], "-setlanguage") && arguments.size() > 1 && !arguments[1].empty()) {
    return {TOneShotVerb::SetLanguage, arguments[1]};
  }
  return {};
}

std::optional<TEarlySettings> ReadEarlySettings(const std::string& iniFileName, const QString& defaultLanguage,
                                                const std::string& languageToStore, platform::TMessageText* failure) {
  // The window's own store, so the language command of the first argument keeps the
  // same rules as the window: a read-only or unreadable file is never written over.
  platform::TMessageText problem;
  TEarlySettings settings{kRunAsAdminDefault, defaultLanguage};
  storage::TVlAppIniFileStorage store;
  SetUpSettingsStore(store);  // as the windows' stores are
  store.SetReadOnly(languageToStore.empty());
  store.SetOnError([&problem](storage::TVlCustomAppStorage&, const platform::TMessageText& message) {
    if (problem.Empty()) problem = message;
  });
  store.SetOnNotice([&settings](const platform::TMessageText& message) { settings.Notes.push_back(message); });
  try {
    store.SetFileName(platform::DecodeFileName(iniFileName));
    if (!store.UnreadableFileKeptAs().empty()) {
      settings.Notes.push_back(std::exchange(problem, {}));
    }
    const std::u16string section = std::u16string(kSection) + u"\\";
    settings.RunAsAdmin =
        QString::fromStdU16String(store.ReadString(section + u"actRunAsAdmin_Checked", u"FALSE")).toStdString();
    if (!languageToStore.empty()) {
      if (problem.Empty() && store.ReadOnly()) problem = platform::Said("the file is read-only");
      if (problem.Empty()) {
        store.WriteString(section + u"language", QString::fromStdString(languageToStore).toStdU16String());
        store.Flush();
      }
    }
    settings.Language = QString::fromStdU16String(store.ReadString(section + u"language", defaultLanguage.toStdU16String()));
    settings.ShowFolders = store.ReadBoolean(section + u"cbShowFolders_Checked", false);
    settings.ShowMaxModifiedDate = store.ReadInteger(section + u"ShowMaxModifiedDate", 0) != 0;
  } catch (const std::exception& error) {
    if (problem.Empty()) problem = platform::FailureMessageOf(error);
  }
  if (!problem.Empty()) platform::DebugLog("Settings at start: " + problem.English());
  if (!languageToStore.empty() && !problem.Empty()) {
    if (failure) *failure = problem;
    return std::nullopt;
  }
  return settings;
}

exports::TUnattendedRun::Seams UnattendedSeams(std::shared_ptr<platform::PortableDeviceBackend> devices) {
  exports::TUnattendedRun::Seams seams;
  const TDevicePaths paths(devices);
  seams.ShellPathToDevicePath = [paths](std::u16string_view path) { return paths.ShellPathToDevicePath(path); };
  seams.ResolveDevicePath = [paths](std::u16string_view path) { return paths.ResolveDevicePath(path); };
  seams.Devices = std::move(devices);
  return seams;
}

QString NoDisplayMessage() {
  return QStringLiteral("Veltrum: ") +
         T("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). To run unattended, use: veltrum "
           "--export=FILE.csv TARGET");
}

bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int RunProgram(int argc, char** argv) {
  platform::FitAllocatorToAddressSpaceLimit();  // before any thread allocates
  const scan::CommandLineSwitches arguments(platform::ProcessArguments());
  const exports::TExportSwitches switches = exports::ReadExportSwitches(arguments);
  // The usage text and a misspelt switch are told before the run begins, in the
  // language the settings choose. A misspelt switch is told in either mode:
  // "--exprot=x.csv DIR" must not open the window as if the export had not been asked for.
  if (switches.Help || !exports::UnknownSwitchError(arguments).empty()) return AnswerArguments(switches, arguments);
  platform::InitDebugLog();
  platform::DebugLogEnabled = switches.Debug;
  platform::DebugLog("Veltrum64 4.05 Start");
  platform::PrepareLastResort();  // the log's file is made by now
  platform::DebugLog("Switches:" + JoinedSwitches(switches));
  TStartupValues& startup = Startup();
  const QString localeFolder = ProgramLocaleFolder();
  startup.LocaleFolder = localeFolder;
  l10n::InitLocalisation({platform::ExecutablePath(), localeFolder});
  ChooseDefaultLanguage(localeFolder);
  startup.Switches = switches;

  const TOneShot verb = OneShotVerbOf(arguments);
  if (verb.Verb == TOneShotVerb::Uninstall) {
    // Only our own marked files are removed; a failure is told, not hidden.
    platform::TMessageText error;
    if (!platform::RegisterExplorerMenu(false, error)) {
      SpeakTheSettingsLanguage(startup.DefaultLanguageCode);
      TellOnStandardError(platform::Said("The desktop entries could not be removed: %1").Part(std::move(error)));
      return 1;
    }
    return 0;
  }
  const std::string iniFileName = GetIniFileName();
  platform::TMessageText failure;
  const std::optional<TEarlySettings> early =
      ReadEarlySettings(iniFileName, startup.DefaultLanguageCode, verb.Language, &failure);
  if (!early) {
    TellOnStandardError(platform::Said("the language could not be stored in %1: %2")
                            .Text(platform::ShownInput(iniFileName, platform::kShownPathLength))
                            .Part(failure));
    return 1;
  }
  startup.InterfaceLanguage = early->Language;
  l10n::SwitchLanguage(startup.InterfaceLanguage);
  startup.CommandLineMode = startup.Switches.CommandLineMode();
  // A window tells what reading the settings said in its own boxes, once; a run without
  // one says it here.
  if (verb.Verb == TOneShotVerb::SetLanguage || startup.CommandLineMode) {
    for (const platform::TMessageText& note : early->Notes) TellOnStandardError(note);
  } else {
    startup.EarlySettingsNotes = early->Notes;
  }
  if (verb.Verb == TOneShotVerb::SetLanguage) return 0;

  const TElevationRequest request{early->RunAsAdmin, startup.CommandLineMode, !startup.Switches.DumpMftFile.empty(),
                                  switches.Admin};
  if (WantsElevation(request) && !IsRunningAsAdmin(true, switches)) {
    if (const std::optional<int> code = RestartElevated(switches.Target, switches.SwitchArguments)) return *code;
  }
  if (!startup.CommandLineMode && !DisplayAvailable()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage().toUtf8().constData());
    return 1;
  }
  const int code =
      startup.CommandLineMode ? RunCommandLine(argc, argv, arguments, *early) : RunWindow(argc, argv, *early);
  platform::DebugLog("Veltrum terminating");
  l10n::FinishLocalisation();
  return code;
}

}  // namespace veltrum::mainwindow
