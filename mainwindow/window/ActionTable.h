// The main window's actions: the control each is made into, its name, English caption,
// shortcut, check state and what the command needs before it can run. The window makes
// its actions, their captions in every language and their keys from this table, and
// every menu entry, button and key of a command follows the command's need
// (MainWindowCommandStates.cpp); tests compare against it.
#pragma once

#include <QKeySequence>
#include <QString>

#include <span>

class QAction;

namespace veltrum::mainwindow {

struct TCommandControls;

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
  bool Deleting = false;  // a delete or a move to the Trash runs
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
  QAction* TCommandControls::*Member;     // the control the action is made into
  const char* Name;                       // its object name, which the stored settings know it by
  const char* Caption;                    // English, translated where it is shown
  bool Ellipsis = false;                  // "..." follows the caption: the command asks for more
  const char* Keys = "";                  // portable text of the shortcut; empty for none
  TCommandNeed Needs = TCommandNeed::Nothing;
  bool Checkable = false;
  bool Checked = false;
  bool DisplayUnit = false;  // member of the exclusive display-unit group
};

std::span<const TActionEntry> ActionEntries();
// The row's caption in the words `translate` gives; English without one.
QString ActionCaption(const TActionEntry& entry, QString (*translate)(const char*) = nullptr);
// The entry of a named action; nullptr for a name the table does not hold.
const TActionEntry* ActionEntry(QStringView name);

}  // namespace veltrum::mainwindow
