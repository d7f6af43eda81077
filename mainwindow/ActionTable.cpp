#include "mainwindow/ActionTable.h"

#include <array>

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {
namespace {

using N = TCommandNeed;

// No key a Linux desktop takes before the window sees it: Ctrl+Alt+F1..F12 switch to a
// text console, Alt+F3 opens the window manager's menu or the application finder, and
// Ctrl+Alt+F the file manager.
// clang-format off
constexpr std::array kActions{
    TActionEntry{"actScan", "Scan", "F5", N::NoScan, false, false, false},
    TActionEntry{"actSelectFolder", "Select Folder...", "F3", N::NoScan, false, false, false},
    TActionEntry{"actSelectMultiple", "Select Multiple...", "Ctrl+M", N::NoScan, false, false, false},
    TActionEntry{"actSelectCSV", "Select CSV file...", "Shift+F3", N::NoScan, false, false, false},
    TActionEntry{"actSelectMFT", "Select MFT", "Ctrl+Shift+F3", N::NoScan, false, false, false},
    TActionEntry{"actResetTreeExpansion", "Reset tree expansion", "F4", N::Results, false, false, false},
    TActionEntry{"actSelectParent", "Select Parent", "F6", N::Results, false, false, false},
    TActionEntry{"actReselectChild", "Reselect Child", "F7", N::ChildToReselect, false, false, false},
    TActionEntry{"actShowFileTypes", "Show File Types", "F8", N::Nothing, true, true, false},
    TActionEntry{"actShowTreemap", "Show Treemap", "F9", N::Nothing, true, true, false},
    TActionEntry{"actZoom", "Zoom Treemap", "F10", N::ResultsOnTreemap, false, false, false},
    TActionEntry{"actUnzoom", "Unzoom Treemap", "F11", N::Zoom, false, false, false},
    TActionEntry{"actExportTreemap", "Save Treemap Image as .png file", "", N::Results, false, false, false},
    TActionEntry{"actOpen", "Open file or folder", "Return", N::Nothing, false, false, false},
    TActionEntry{"actExplorerHere", "Open in File Manager", "Ctrl+E", N::Results, false, false, false},
    TActionEntry{"actCommandPromptHere", "Open Terminal Here", "Ctrl+P", N::ResultsAndTerminal, false, false, false},
    TActionEntry{"actCopyPath", "Copy Path", "Ctrl+C", N::Results, false, false, false},
    TActionEntry{"actDeleteRecycle", "Move to Trash", "Del", N::Results, false, false, false},
    TActionEntry{"actDeleteNoRecycle", "Delete (No undelete possible)", "Shift+Del", N::Results, false, false, false},
    TActionEntry{"actProperties", "Properties", "", N::Nothing, false, false, false},
    TActionEntry{"actExport", "Export to CSV file...", "Ctrl+Alt+E", N::Results, false, false, false},
    TActionEntry{"actExportVisible", "Copy file and size info to clipboard", "Ctrl+Alt+C", N::Results, false, false, false},
    TActionEntry{"actExportFileTypes", "Export File Types to CSV file...", "Ctrl+Alt+X", N::Results, false, false, false},
    TActionEntry{"actDisplayDynamic", "Display Dynamic values", "", N::Nothing, true, true, true},
    TActionEntry{"actDisplayBytes", "Display Byte values", "", N::Nothing, true, false, true},
    TActionEntry{"actDisplayKB", "Display KB values", "", N::Nothing, true, false, true},
    TActionEntry{"actDisplayMB", "Display MB values", "", N::Nothing, true, false, true},
    TActionEntry{"actDisplayGB", "Display GB values", "", N::Nothing, true, false, true},
    TActionEntry{"actDisplayTB", "Display TB values", "", N::Nothing, true, false, true},
    // Off by default: nothing is registered with the desktop until the user asks.
    TActionEntry{"actWindowsContextMenu", "Folder context menu", "", N::Nothing, true, false, false},
    // Off by default on Linux: a desktop session does not run GUI programs as root.
    TActionEntry{"actRunAsAdmin", "Always Run as root", "", N::Nothing, true, false, false},
    TActionEntry{"actRestartAsAdmin", "Restart as root", "", N::Nothing, false, false, false},
    TActionEntry{"actCheckForUpdates", "Check for updates", "", N::UpdateAddress, true, true, false},
    TActionEntry{"actCheckForUpdatesNow", "Check for updates now", "", N::UpdateAddress, false, false, false},
    TActionEntry{"actAutoScan", "Auto scan after making selection", "", N::Nothing, true, true, false},
    TActionEntry{"actShowAllocatedSize", "Show Allocated Size on Treemap", "", N::Nothing, true, false, false},
    TActionEntry{"actShowFreeSpace", "Show Free Space on Treemap", "", N::Nothing, true, false, false},
    TActionEntry{"actShowTreemapFilenames", "Show Folder and File Names on Treemap", "", N::Nothing, true, true, false},
    TActionEntry{"actSetColors", "Colors...", "", N::Nothing, false, false, false},
    TActionEntry{"actLanguage", "Language...", "", N::NoScan, false, false, false},
};
// clang-format on

}  // namespace

std::span<const TActionEntry> ActionEntries() { return kActions; }

const TActionEntry* ActionEntry(QStringView name) {
  for (const TActionEntry& entry : kActions) {
    if (name == QLatin1StringView(entry.Name)) return &entry;
  }
  return nullptr;
}

const char* CommandUnavailableReason(TCommandNeed need, const TCommandFacts& facts) {
  using l10n::TranslatedLater;
  const char* const noResults = TranslatedLater("Available once the scan results are loaded.");
  switch (need) {
    case N::Nothing: return nullptr;
    case N::NoScan: return facts.Scanning ? TranslatedLater("Not while a scan runs.") : nullptr;
    case N::Results: return facts.ResultsShown ? nullptr : noResults;
    case N::ResultsAndTerminal:
      if (!facts.ResultsShown) return noResults;
      return facts.HasTerminal ? nullptr : TranslatedLater("No terminal program is installed (x-terminal-emulator).");
    case N::ResultsOnTreemap:
      if (!facts.ResultsShown) return noResults;
      return facts.TreemapShown ? nullptr : TranslatedLater("The treemap is hidden.");
    case N::Zoom: return facts.Zoomed ? nullptr : TranslatedLater("The treemap is not zoomed.");
    case N::ChildToReselect: return facts.ChildToReselect ? nullptr : TranslatedLater("Available after Select Parent.");
    case N::UpdateAddress:
      if (facts.HasUpdateAddress) return nullptr;
      return TranslatedLater("This build of Veltrum has no update address, so it cannot check for updates.");
    case N::VolumeToDump:
      if (facts.Scanning) return TranslatedLater("Not while a scan runs.");
      return facts.VolumeToDump ? nullptr : TranslatedLater("Available for an NTFS drive or an NTFS image.");
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow
