#include "mainwindow/ActionTable.h"

#include <array>

namespace veltrum::mainwindow {
namespace {


// clang-format off
constexpr std::array kActions{
    TActionEntry{"actScan", "Scan", "F5", true, false, false, false},
    TActionEntry{"actSelectFolder", "Select Folder...", "F3", true, false, false, false},
    TActionEntry{"actSelectMultiple", "Select Multiple...", "Alt+F3", true, false, false, false},
    TActionEntry{"actSelectCSV", "Select CSV file...", "Shift+F3", true, false, false, false},
    TActionEntry{"actSelectMFT", "Select MFT", "Ctrl+Alt+F3", true, false, false, false},
    TActionEntry{"actResetTreeExpansion", "Reset tree expansion", "F4", false, false, false, false},
    TActionEntry{"actSelectParent", "Select Parent", "F6", false, false, false, false},
    TActionEntry{"actReselectChild", "Reselect Child", "F7", true, false, false, false},
    TActionEntry{"actShowFileTypes", "Show File Types", "F8", true, true, true, false},
    TActionEntry{"actShowTreemap", "Show Treemap", "F9", true, true, true, false},
    TActionEntry{"actZoom", "Zoom Treemap", "F10", false, false, false, false},
    TActionEntry{"actUnzoom", "Unzoom Treemap", "F11", false, false, false, false},
    TActionEntry{"actExportTreemap", "Save Treemap Image as .png file", "", false, false, false, false},
    TActionEntry{"actOpen", "Open file or folder", "Return", true, false, false, false},
    TActionEntry{"actExplorerHere", "Open in File Manager", "Ctrl+E", false, false, false, false},
    TActionEntry{"actCommandPromptHere", "Open Terminal Here", "Ctrl+P", false, false, false, false},
    TActionEntry{"actCopyPath", "Copy Path", "Ctrl+C", false, false, false, false},
    TActionEntry{"actDeleteRecycle", "Move to Trash", "Del", false, false, false, false},
    TActionEntry{"actDeleteNoRecycle", "Delete (No undelete possible)", "Shift+Del", false, false, false, false},
    TActionEntry{"actProperties", "Properties", "", true, false, false, false},
    TActionEntry{"actExport", "Export to CSV file...", "Ctrl+Alt+E", false, false, false, false},
    TActionEntry{"actExportVisible", "Copy file and size info to clipboard", "Ctrl+Alt+C", false, false, false, false},
    TActionEntry{"actExportFileTypes", "Export File Types to CSV file...", "Ctrl+Alt+F", false, false, false, false},
    TActionEntry{"actDisplayDynamic", "Display Dynamic values", "", true, true, true, true},
    TActionEntry{"actDisplayBytes", "Display Byte values", "", true, true, false, true},
    TActionEntry{"actDisplayKB", "Display KB values", "", true, true, false, true},
    TActionEntry{"actDisplayMB", "Display MB values", "", true, true, false, true},
    TActionEntry{"actDisplayGB", "Display GB values", "", true, true, false, true},
    TActionEntry{"actDisplayTB", "Display TB values", "", true, true, false, true},
    // Off by default: nothing is registered with the desktop until the user asks.
    TActionEntry{"actWindowsContextMenu", "Folder context menu", "", true, true, false, false},
    // Off by default on Linux: a desktop session does not run GUI programs as root.
    TActionEntry{"actRunAsAdmin", "Always Run as root", "", true, true, false, false},
    TActionEntry{"actRestartAsAdmin", "Restart as root", "", true, false, false, false},
    TActionEntry{"actCheckForUpdates", "Check for updates", "", true, true, true, false},
    TActionEntry{"actCheckForUpdatesNow", "Check for updates now", "", true, false, false, false},
    TActionEntry{"actAutoScan", "Auto scan after making selection", "", true, true, true, false},
    TActionEntry{"actShowAllocatedSize", "Show Allocated Size on Treemap", "", true, true, false, false},
    TActionEntry{"actShowFreeSpace", "Show Free Space on Treemap", "", true, true, false, false},
    TActionEntry{"actShowTreemapFilenames", "Show Folder and File Names on Treemap", "", true, true, true, false},
    TActionEntry{"actSetColors", "Colors...", "", true, false, false, false},
    TActionEntry{"actLanguage", "Language...", "", true, false, false, false},
};
// clang-format on

}  // namespace

std::span<const TActionEntry> ActionEntries() { return kActions; }

}  // namespace veltrum::mainwindow
