#include "mainwindow/ActionTable.h"

#include <array>

namespace veltrum::mainwindow {
namespace {


// clang-format off
constexpr std::array kActions{
    TActionSpec{"actScan", "Scan", "F5", true, false, false, false},
    TActionSpec{"actSelectFolder", "Select Folder...", "F3", true, false, false, false},
    TActionSpec{"actSelectMultiple", "Select Multiple...", "Alt+F3", true, false, false, false},
    TActionSpec{"actSelectCSV", "Select CSV file...", "Shift+F3", true, false, false, false},
    TActionSpec{"actSelectMFT", "Select MFT", "Ctrl+Alt+F3", true, false, false, false},
    TActionSpec{"actResetTreeExpansion", "Reset tree expansion", "F4", false, false, false, false},
    TActionSpec{"actSelectParent", "Select Parent", "F6", false, false, false, false},
    TActionSpec{"actReselectChild", "Reselect Child", "F7", true, false, false, false},
    TActionSpec{"actShowFileTypes", "Show File Types", "F8", true, true, true, false},
    TActionSpec{"actShowTreemap", "Show Treemap", "F9", true, true, true, false},
    TActionSpec{"actZoom", "Zoom Treemap", "F10", false, false, false, false},
    TActionSpec{"actUnzoom", "Unzoom Treemap", "F11", false, false, false, false},
    TActionSpec{"actExportTreemap", "Save Treemap Image as .png file", "", false, false, false, false},
    TActionSpec{"actOpen", "Open file or folder", "Return", true, false, false, false},
    TActionSpec{"actExplorerHere", "Open in File Manager", "Ctrl+E", false, false, false, false},
    TActionSpec{"actCommandPromptHere", "Open Terminal Here", "Ctrl+P", false, false, false, false},
    TActionSpec{"actCopyPath", "Copy Path", "Ctrl+C", false, false, false, false},
    TActionSpec{"actDeleteRecycle", "Move to Trash", "Del", false, false, false, false},
    TActionSpec{"actDeleteNoRecycle", "Delete (No undelete possible)", "Shift+Del", false, false, false, false},
    TActionSpec{"actProperties", "Properties", "", true, false, false, false},
    TActionSpec{"actExport", "Export to CSV file...", "Ctrl+Alt+E", false, false, false, false},
    TActionSpec{"actExportVisible", "Copy file and size info to clipboard", "Ctrl+Alt+C", false, false, false, false},
    TActionSpec{"actExportFileTypes", "Export File Types to CSV file...", "Ctrl+Alt+F", false, false, false, false},
    TActionSpec{"actDisplayDynamic", "Display Dynamic values", "", true, true, true, true},
    TActionSpec{"actDisplayBytes", "Display Byte values", "", true, true, false, true},
    TActionSpec{"actDisplayKB", "Display KB values", "", true, true, false, true},
    TActionSpec{"actDisplayMB", "Display MB values", "", true, true, false, true},
    TActionSpec{"actDisplayGB", "Display GB values", "", true, true, false, true},
    TActionSpec{"actDisplayTB", "Display TB values", "", true, true, false, true},
    // Off by default: nothing is registered with the desktop until the user asks.
    TActionSpec{"actWindowsContextMenu", "Folder context menu", "", true, true, false, false},
    // Off by default on Linux: a desktop session does not run GUI programs as root.
    TActionSpec{"actRunAsAdmin", "Always Run as root", "", true, true, false, false},
    TActionSpec{"actRestartAsAdmin", "Restart as root", "", true, false, false, false},
    TActionSpec{"actCheckForUpdates", "Check for updates", "", true, true, true, false},
    TActionSpec{"actCheckForUpdatesNow", "Check for updates now", "", true, false, false, false},
    TActionSpec{"actAutoScan", "Auto scan after making selection", "", true, true, true, false},
    TActionSpec{"actShowAllocatedSize", "Show Allocated Size on Treemap", "", true, true, false, false},
    TActionSpec{"actShowFreeSpace", "Show Free Space on Treemap", "", true, true, false, false},
    TActionSpec{"actShowTreemapFilenames", "Show Folder and File Names on Treemap", "", true, true, true, false},
    TActionSpec{"actSetColors", "Colors...", "", true, false, false, false},
    TActionSpec{"actLanguage", "Language...", "", true, false, false, false},
};
// clang-format on

}  // namespace

std::span<const TActionSpec> ActionSpecs() { return kActions; }

}  // namespace veltrum::mainwindow
