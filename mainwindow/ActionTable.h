// The main window's actions as designed: name, English caption, shortcut and initial
// state. The window builds its QActions from this table; tests compare against it.
#pragma once

#include <QKeySequence>
#include <QString>

#include <span>

namespace veltrum::mainwindow {

struct TActionEntry {
  const char* Name;
  const char* Caption;
  const char* Keys;     // portable text of the shortcut; empty for none
  bool Enabled;
  bool Checkable;
  bool Checked;
  bool DisplayUnit;  // member of the exclusive display-unit group
};

std::span<const TActionEntry> ActionEntries();

}  // namespace veltrum::mainwindow
