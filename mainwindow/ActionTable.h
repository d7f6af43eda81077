// The main window's actions: name, English caption, shortcut, check state and what each
// command needs before it can run. The window builds its QActions from this table, and
// every menu entry, button and key of a command follows the command's need
// (MainWindowCommandStates.cpp); tests compare against it.
#pragma once

#include <QKeySequence>
#include <QString>

#include <span>

namespace veltrum::mainwindow {

// What a command needs before it can run.
enum class TCommandNeed {
  Nothing,             // always available
  NoScan,              // not while a scan runs (it would start another or change the targets)
  Results,             // a scan's results are shown
  ResultsAndTerminal,  // ... and a terminal program is installed
  ResultsOnTreemap,    // ... and the treemap is shown
  Zoom,                // the treemap is zoomed
  ChildToReselect,     // "Select Parent" left a child to go back to
  UpdateAddress,       // the build names an address to look for updates at
  VolumeToDump,        // not while a scan runs, and the target stands for an NTFS volume
};

// The window's state as the needs read it.
struct TCommandFacts {
  bool Scanning = false;  // a scan runs, or the file list is being built
  bool ResultsShown = false;
  bool TreemapShown = false;
  bool Zoomed = false;
  bool ChildToReselect = false;
  bool HasTerminal = true;
  bool HasUpdateAddress = true;
  bool VolumeToDump = false;  // asked only of the command that needs it: it reads the disk
};

// Why a command with this need cannot run now, in English (translated where it is
// shown); nullptr when it can.
const char* CommandUnavailableReason(TCommandNeed need, const TCommandFacts& facts);

struct TActionEntry {
  const char* Name;
  const char* Caption;
  const char* Keys;     // portable text of the shortcut; empty for none
  TCommandNeed Needs;
  bool Checkable;
  bool Checked;
  bool DisplayUnit;  // member of the exclusive display-unit group
};

std::span<const TActionEntry> ActionEntries();
// The entry of a named action; nullptr for a name the table does not hold.
const TActionEntry* ActionEntry(QStringView name);

}  // namespace veltrum::mainwindow
