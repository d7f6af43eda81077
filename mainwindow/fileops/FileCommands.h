// The file commands that hand the selection to the desktop, without the window: open,
// properties, copy path, terminal, file manager and new instances. The window builds
// the selection (GetSelectedPaths with the command's options) and calls these with its
// launcher and dialogs. Paths in the selection are UTF-16 and reach the desktop as the
// file system's exact bytes.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/fileops/CommandDialogs.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "platform/Launcher.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {

// Commands that would open more windows than this ask first.
inline constexpr std::size_t kOpenWithoutAsking = 5;

// Paths to the system's bytes and back (platform/toolkit/NativePath.h), as the window
// names them.
using platform::NativePath;
using platform::PathFromNative;

// Copy Path: every path followed by LF (the clipboard is read by Linux programs), the last one too.
QString CopyPathText(std::span<const SelectionEntry> entries);

// What Explore Folder does per folder: show `selectItem` in it, or open the folder
// itself when none of the items lies directly in it.
struct ExploreStep {
  std::u16string folder;
  std::optional<std::u16string> selectItem;
  bool operator==(const ExploreStep&) const = default;
};
std::vector<ExploreStep> PlanExplore(std::span<const SelectionEntry> folders, std::span<const SelectionEntry> items);

// The question asked before opening more than kOpenWithoutAsking windows, with its
// tail naming what is opened.
enum class OpenedWindows { Items, Terminals, FileManagers };
QString ConfirmOpenText(std::size_t count, OpenedWindows what);

// The commands. Each returns false when it did not run (declined, nothing selected) or
// a desktop call failed; a failed call is reported through the dialogs, once per command.
bool OpenItems(std::span<const SelectionEntry> items, platform::Launcher& launcher, CommandDialogs& dialogs);
bool ShowProperties(std::span<const SelectionEntry> items, platform::Launcher& launcher, CommandDialogs& dialogs);
bool OpenTerminals(std::span<const SelectionEntry> folders, platform::Launcher& launcher, CommandDialogs& dialogs);
bool ExploreFolders(std::span<const SelectionEntry> folders, std::span<const SelectionEntry> items,
                    platform::Launcher& launcher, CommandDialogs& dialogs);
// A new instance without a target; and one per folder with the folder as its target.
bool StartNewInstance(const std::string& executable, platform::Launcher& launcher);
bool OpenInNewInstances(std::span<const SelectionEntry> folders, const std::string& executable,
                        platform::Launcher& launcher);

}  // namespace veltrum::mainwindow
