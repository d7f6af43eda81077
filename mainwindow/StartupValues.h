// The process-wide values the program entry sets before any window exists and the main
// window and the commands read: the command-line switch values (read once), command-line
// mode, the default and the chosen interface language, and whether the settings file
// lies beside the executable.
//
// Set on the UI thread during start-up; afterwards only InterfaceLanguage changes (the
// language command). Tests set them directly.
#pragma once

#include <QString>

#include <string>

#include "scan/CommandLineSwitches.h"

namespace veltrum::mainwindow {

// One value per switch of the unattended export, in the order they are read.
struct TSwitchValues {
  std::string Export;           // CSV export of files and folders to this file
  std::string ExportFileTypes;  // CSV export of the file-type table to this file
  std::string Filter;
  std::string FilterExclude;
  bool ExportFolders = true;
  bool ExportFiles = true;
  int SortBy = 0;
  int SortByFileTypes = 1;
  bool ExportMftRecNo = false;
  bool ExportAllDates = false;
  bool ExportAllSizes = false;
  bool ExportSplitFilename = false;
  bool ExportDriveCapacity = false;
  bool ExportPercentOfParent = false;
  int ExportMaxDepth = 0;
  std::string DumpMftFile;
};

// Reads every switch once with its default and conversion.
TSwitchValues ReadSwitchValues(const scan::CommandLineSwitches& switches);

// An export or dump switch makes the run unattended.
bool IsCommandLineMode(const TSwitchValues& values);

// The integer of a switch text: optional sign and decimal digits, nothing else; any
// other text gives `fallback`.
int SwitchInteger(const std::string& text, int fallback);

struct TStartupValues {
  bool CommandLineMode = false;
  QString DefaultLanguageCode;
  QString InterfaceLanguage;
  bool IsPortable = false;
  // The folder of the language folders (see LocaleFolders.h).
  QString LocaleFolder;
  TSwitchValues Switches;
  // False until the portable devices were listed once without an error (set when the
  // main window is created).
  bool PortableDevicesAvailable = false;
};

// The process's values.
TStartupValues& Startup();

}  // namespace veltrum::mainwindow
