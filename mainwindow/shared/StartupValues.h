// The process-wide values the program entry sets before any window exists and the main
// window and the commands read: the command-line switch values (read once), command-line
// mode, the default and the chosen interface language, the folder of the languages,
// whether another window was open, the notice of a settings file that moved and what the
// settings said before the window existed.
//
// Set on the UI thread during start-up; afterwards, on the same thread, the language
// command changes InterfaceLanguage, the first listing of the portable devices sets
// PortableDevicesAvailable, and the window clears SettingsNotice and EarlySettingsNotes
// once it has told them.
// Tests set them directly.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "mainwindow/export/core/SwitchTable.h"
#include "platform/pure/MessageText.h"

namespace veltrum::mainwindow {

struct TStartupValues {
  bool CommandLineMode = false;
  QString DefaultLanguageCode;
  QString InterfaceLanguage;
  // The folder of the language folders (see LocaleFolders.h).
  QString LocaleFolder;
  // The settings file lies beside the executable (GetIniFileName): a portable copy,
  // which registers nothing with the desktop until the user turns the option on; an
  // installed one does so from its first start.
  bool IsPortable = false;
  // Read once at start-up; the window, the unattended run and the dump use these.
  exports::TExportSwitches Switches;
  // False until the portable devices were listed once without an error (as the window
  // starts: before the command line's target is looked up, or after the scan that
  // started with the program is shown).
  bool PortableDevicesAvailable = false;
  // Another window of the program was open when this one started: it opens cascaded
  // from the stored place, not exactly on top of the other.
  bool AnotherWindowOpen = false;
  // Set when the settings went to the user's folder for the first time because the
  // executable's folder cannot be written: the window says once where they now live.
  struct TSettingsNotice {
    std::string UnwritableFolder;
    std::string FileName;
  };
  std::optional<TSettingsNotice> SettingsNotice;
  // What reading the settings before the window said (another process held their lock
  // past its bound): the window tells each once as it starts, and clears them.
  std::vector<platform::TMessageText> EarlySettingsNotes;
};

// The process's values.
TStartupValues& Startup();

}  // namespace veltrum::mainwindow
