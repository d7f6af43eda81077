// The applications the desktop offers to open items with: each item's MIME type from
// QMimeDatabase (with the types it derives from), the applications of the MIME
// database for those types (platform/MimeApps.h), and only those that can open every
// item. An application is started from its desktop entry's Exec line expanded into
// argument vectors, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/DesktopEntry.h"
#include "platform/Launcher.h"
#include "platform/MimeApps.h"

namespace veltrum::platform {

// The MIME type of a local item by name and contents ("inode/directory" for a folder).
std::string MimeTypeOfItem(const std::string& path);

// The applications for all items, in the order offered for the first item's type (its
// default first); hidden entries and entries that are no applications are left out.
std::vector<DesktopEntry> ApplicationsForItems(const std::vector<std::string>& paths, const MimeAppsIndex& index);

// Starts the application for the items: once, or once per item when its Exec line
// takes single files. False when the Exec line is broken or a start failed.
bool LaunchApplication(const DesktopEntry& application, const std::vector<std::string>& paths, Launcher& launcher);

}  // namespace veltrum::platform
