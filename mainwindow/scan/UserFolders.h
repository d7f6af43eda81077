// The user-folder list and the rule that keeps several targets of one scan apart.
// Window-free.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "mainwindow/shared/ScanTargets.h"

namespace veltrum::storage {
class TMemIniFile;
}

namespace veltrum::mainwindow {

// Section "CustomFolders": "NumCustomFolders" and "CustomFolder1".. in list order;
// empty values are skipped.
std::vector<QString> ReadUserFolders(const storage::TMemIniFile& ini);
// Rewrites the section: the folders renumbered from 1, the count after them.
void WriteUserFolders(storage::TMemIniFile& ini, std::span<const QString> folders);

// A target's place for containment: its root path (a device's name) ending in one "/".
QString ContainmentKey(const TScanTarget& target);

// The first pair (inner, outer) of ticked targets where inner lies inside outer or is
// the same place; names are compared exactly, as Linux names are case-sensitive.
std::optional<std::pair<std::size_t, std::size_t>> FindContainedTarget(std::span<const TScanTarget> ticked);

}  // namespace veltrum::mainwindow
