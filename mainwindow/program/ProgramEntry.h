// The program entry: reads the switches, chooses the interface language, finds the
// settings file, handles "-uninstall" and "-setlanguage", restarts elevated when that
// is wished and refused by nobody, then creates the main window and runs the loop.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/export/core/UnattendedRun.h"
#include "platform/PortableDevices.h"
#include "platform/pure/MessageText.h"
#include "scan/CommandLineSwitches.h"

namespace veltrum::mainwindow {

// What the first argument asks for before any window exists.
enum class TOneShotVerb { None, Uninstall, SetLanguage };
struct TOneShot {
  TOneShotVerb Verb = TOneShotVerb::None;
  std::string Language;  // the code for SetLanguage
};
// "-uninstall" (any case) as the first argument; "-setlanguage" (any case) followed by
// a code. "-setlanguage" without a code asks for nothing.
TOneShot OneShotVerbOf(const scan::CommandLineSwitches& switches);

// What the settings file says before the window exists.
struct TEarlySettings {
  std::string RunAsAdmin;  // "actRunAsAdmin_Checked"
  QString Language;        // "language", or the default language
  bool ShowFolders = false;  // the file list's "Folders" check box, which the filters read
  bool ShowMaxModifiedDate = false;  // what the start-up scan's folder totals carry
  // What reading or storing the settings told though it went on, a line each for
  // standard error or a box each in the window: storing the language found a file that
  // held no settings (kept aside, the settings reset), or another process held the
  // settings lock past its bound.
  std::vector<platform::TMessageText> Notes{};
};
// Reads the two keys; with a language to store, writes it first, through the same
// store and rules as the window. Without one nothing is written (a file that holds no
// settings is left to the window's store, which keeps it aside and tells). Fails
// (nothing, the reason in `failure`) only when that write fails or is refused (a
// read-only or unreadable file).
std::optional<TEarlySettings> ReadEarlySettings(const std::string& iniFileName, const QString& defaultLanguage,
                                                const std::string& languageToStore,
                                                platform::TMessageText* failure = nullptr);

// The unattended run's seams over these devices: device paths and the desktop's shell
// paths of device places name targets as they do in the window.
exports::TUnattendedRun::Seams UnattendedSeams(std::shared_ptr<platform::PortableDeviceBackend> devices);

// The message for a run without a display.
QString NoDisplayMessage();
// Whether a window can be shown: a platform was chosen, or a display is named.
bool DisplayAvailable();

int RunProgram(int argc, char** argv);

}  // namespace veltrum::mainwindow
