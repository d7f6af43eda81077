// The user-folder list and the rule that keeps several targets of one scan apart.
// Window-free.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/shared/ScanTargets.h"

namespace veltrum::storage {
class TVlAppIniFileStorage;
}

namespace veltrum::mainwindow {

// Section "CustomFolders": "NumCustomFolders" and "CustomFolder1".. in list order;
// empty values are skipped. Read and written through the store, whose quoting keeps
// every name whole.
std::vector<QString> ReadUserFolders(storage::TVlAppIniFileStorage& store);
// Rewrites the section: the folders renumbered from 1, the count after them.
void WriteUserFolders(storage::TVlAppIniFileStorage& store, std::span<const QString> folders);

// A target's place for containment: its root path (a device's name) ending in one "/".
QString ContainmentKey(const TScanTarget& target);

// The first pair (inner, outer) of ticked targets where a scan of outer would read inner
// too: inner lies inside outer or is the same place, and no file system is mounted in
// between (a scan never enters a mount point below its root, so "/" and "/home" on a
// file system of its own do not overlap). The ticked drives' roots count as mount points
// besides `mountPoints`. Names are compared exactly, as Linux names are case-sensitive.
std::optional<std::pair<std::size_t, std::size_t>> FindContainedTarget(std::span<const TScanTarget> ticked,
                                                                       std::span<const std::string> mountPoints);

}  // namespace veltrum::mainwindow
