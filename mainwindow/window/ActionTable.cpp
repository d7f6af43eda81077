#include "mainwindow/window/ActionTable.h"

#include "localisation/TextCatalog.h"
#include "mainwindow/shared/MainWindowControls.h"

namespace veltrum::mainwindow {
namespace {

using N = TCommandNeed;
using C = TCommandControls;
using l10n::TranslatedLater;

// No key a Linux desktop takes before the window sees it: Ctrl+Alt+F1..F12 switch to a
// text console, Alt+F3 opens the window manager's menu or the application finder, and
// Ctrl+Alt+F the file manager.
// clang-format off
constexpr TActionEntry kActions[] = {
    {.Member = &C::actScan, .Name = "actScan", .Caption = TranslatedLater("Scan"), .Keys = "F5", .Needs = N::NoScan},
    {.Member = &C::actSelectFolder, .Name = "actSelectFolder", .Caption = TranslatedLater("Select Folder"), .Ellipsis = true, .Keys = "F3", .Needs = N::NoScan},
    {.Member = &C::actSelectMultiple, .Name = "actSelectMultiple", .Caption = TranslatedLater("Select Multiple"), .Ellipsis = true, .Keys = "Ctrl+M", .Needs = N::NoScan},
    {.Member = &C::actSelectCSV, .Name = "actSelectCSV", .Caption = TranslatedLater("Select CSV file"), .Ellipsis = true, .Keys = "Shift+F3", .Needs = N::NoScan},
    {.Member = &C::actSelectMFT, .Name = "actSelectMFT", .Caption = TranslatedLater("Select MFT"), .Keys = "Ctrl+Shift+F3", .Needs = N::NoScan},
    {.Member = &C::actResetTreeExpansion, .Name = "actResetTreeExpansion", .Caption = TranslatedLater("Reset tree expansion"), .Keys = "F4", .Needs = N::Results},
    {.Member = &C::actSelectParent, .Name = "actSelectParent", .Caption = TranslatedLater("Select Parent"), .Keys = "F6", .Needs = N::Results},
    {.Member = &C::actReselectChild, .Name = "actReselectChild", .Caption = TranslatedLater("Reselect Child"), .Keys = "F7", .Needs = N::ChildToReselect},
    {.Member = &C::actShowFileTypes, .Name = "actShowFileTypes", .Caption = TranslatedLater("Show File Types"), .Keys = "F8", .Checkable = true, .Checked = true},
    {.Member = &C::actShowTreemap, .Name = "actShowTreemap", .Caption = TranslatedLater("Show Treemap"), .Keys = "F9", .Checkable = true, .Checked = true},
    {.Member = &C::actZoom, .Name = "actZoom", .Caption = TranslatedLater("Zoom Treemap"), .Keys = "F10", .Needs = N::ResultsOnTreemap},
    {.Member = &C::actUnzoom, .Name = "actUnzoom", .Caption = TranslatedLater("Unzoom Treemap"), .Keys = "F11", .Needs = N::Zoom},
    {.Member = &C::actExportTreemap, .Name = "actExportTreemap", .Caption = TranslatedLater("Save Treemap Image as .png file"), .Needs = N::Results},
    {.Member = &C::actOpen, .Name = "actOpen", .Caption = TranslatedLater("Open file or folder"), .Keys = "Return"},
    {.Member = &C::actExplorerHere, .Name = "actExplorerHere", .Caption = TranslatedLater("Open in File Manager"), .Keys = "Ctrl+E", .Needs = N::Results},
    {.Member = &C::actCommandPromptHere, .Name = "actCommandPromptHere", .Caption = TranslatedLater("Open Terminal Here"), .Keys = "Ctrl+P", .Needs = N::ResultsAndTerminal},
    {.Member = &C::actCopyPath, .Name = "actCopyPath", .Caption = TranslatedLater("Copy Path"), .Keys = "Ctrl+C", .Needs = N::Results},
    {.Member = &C::actDeleteRecycle, .Name = "actDeleteRecycle", .Caption = TranslatedLater("Move to Trash"), .Keys = "Del", .Needs = N::Results},
    {.Member = &C::actDeleteNoRecycle, .Name = "actDeleteNoRecycle", .Caption = TranslatedLater("Delete (No undelete possible)"), .Keys = "Shift+Del", .Needs = N::Results},
    {.Member = &C::actProperties, .Name = "actProperties", .Caption = TranslatedLater("Properties")},
    {.Member = &C::actExport, .Name = "actExport", .Caption = TranslatedLater("Export to CSV file"), .Ellipsis = true, .Keys = "Ctrl+Alt+E", .Needs = N::Results},
    {.Member = &C::actExportVisible, .Name = "actExportVisible", .Caption = TranslatedLater("Copy file and size info to clipboard"), .Keys = "Ctrl+Alt+C", .Needs = N::Results},
    {.Member = &C::actExportFileTypes, .Name = "actExportFileTypes", .Caption = TranslatedLater("Export File Types to CSV file"), .Ellipsis = true, .Keys = "Ctrl+Alt+X", .Needs = N::Results},
    {.Member = &C::actDisplayDynamic, .Name = "actDisplayDynamic", .Caption = TranslatedLater("Display Dynamic values"), .Checkable = true, .Checked = true, .DisplayUnit = true},
    {.Member = &C::actDisplayBytes, .Name = "actDisplayBytes", .Caption = TranslatedLater("Display Byte values"), .Checkable = true, .DisplayUnit = true},
    {.Member = &C::actDisplayKB, .Name = "actDisplayKB", .Caption = TranslatedLater("Display KB values"), .Checkable = true, .DisplayUnit = true},
    {.Member = &C::actDisplayMB, .Name = "actDisplayMB", .Caption = TranslatedLater("Display MB values"), .Checkable = true, .DisplayUnit = true},
    {.Member = &C::actDisplayGB, .Name = "actDisplayGB", .Caption = TranslatedLater("Display GB values"), .Checkable = true, .DisplayUnit = true},
    {.Member = &C::actDisplayTB, .Name = "actDisplayTB", .Caption = TranslatedLater("Display TB values"), .Checkable = true, .DisplayUnit = true},
    // Until the settings are read; then a portable copy's default is off (IsPortable).
    {.Member = &C::actWindowsContextMenu, .Name = "actWindowsContextMenu", .Caption = TranslatedLater("Folder context menu"), .Checkable = true, .Checked = true},
    // Off by default on Linux: a desktop session does not run GUI programs as root.
    {.Member = &C::actRunAsAdmin, .Name = "actRunAsAdmin", .Caption = TranslatedLater("Always Run as root"), .Checkable = true},
    {.Member = &C::actRestartAsAdmin, .Name = "actRestartAsAdmin", .Caption = TranslatedLater("Restart as root")},
    {.Member = &C::actCheckForUpdates, .Name = "actCheckForUpdates", .Caption = TranslatedLater("Check for updates"), .Needs = N::UpdateAddress, .Checkable = true, .Checked = true},
    {.Member = &C::actCheckForUpdatesNow, .Name = "actCheckForUpdatesNow", .Caption = TranslatedLater("Check for updates now"), .Needs = N::UpdateAddress},
    {.Member = &C::actAutoScan, .Name = "actAutoScan", .Caption = TranslatedLater("Auto scan after making selection"), .Checkable = true, .Checked = true},
    {.Member = &C::actShowAllocatedSize, .Name = "actShowAllocatedSize", .Caption = TranslatedLater("Show Allocated Size on Treemap"), .Checkable = true},
    {.Member = &C::actShowFreeSpace, .Name = "actShowFreeSpace", .Caption = TranslatedLater("Show Free Space on Treemap"), .Checkable = true},
    {.Member = &C::actShowTreemapFilenames, .Name = "actShowTreemapFilenames", .Caption = TranslatedLater("Show Folder and File Names on Treemap"), .Checkable = true, .Checked = true},
    {.Member = &C::actSetColors, .Name = "actSetColors", .Caption = TranslatedLater("Colors"), .Ellipsis = true},
    {.Member = &C::actLanguage, .Name = "actLanguage", .Caption = TranslatedLater("Language"), .Ellipsis = true, .Needs = N::NoScan},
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

QString ActionCaption(const TActionEntry& entry, QString (*translate)(const char*)) {
  QString caption = translate != nullptr ? translate(entry.Caption) : QString::fromUtf8(entry.Caption);
  if (entry.Ellipsis) caption += QStringLiteral("...");
  return caption;
}

const char* CommandUnavailableReason(TCommandNeed need, const TCommandFacts& facts) {
  const char* const noResults = TranslatedLater("Available once the scan results are loaded.");
  const char* const noDelete = TranslatedLater("Not while a delete runs.");
  switch (need) {
    case N::Nothing: return nullptr;
    case N::NoScan:
      if (facts.Deleting) return noDelete;
      return facts.Scanning ? TranslatedLater("Not while a scan runs.") : nullptr;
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
      if (facts.Deleting) return noDelete;
      if (facts.Scanning) return TranslatedLater("Not while a scan runs.");
      return facts.VolumeToDump ? nullptr : TranslatedLater("Available for an NTFS drive or an NTFS image.");
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow
