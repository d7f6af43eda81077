#include "mainwindow/contextmenu/MenuEntries.h"

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {
namespace {

MenuEntry EntryFor(const MenuRequest& request, int id, bool checkable = false, bool checked = false) {
  MenuEntry entry{request.caption ? request.caption(id) : DefaultMenuCaption(id), id, checkable, checked, {}};
  if (request.unavailable) entry.unavailable = request.unavailable(id);
  return entry;
}

}  // namespace

QString DefaultMenuCaption(int id) {
  switch (id) {
    case kMenuCommandPromptHere: return l10n::Translate(QStringLiteral("Open Terminal Here"));
    case kMenuCopyPath: return l10n::Translate(QStringLiteral("Copy Path"));
    case kMenuExploreFolder: return l10n::Translate(QStringLiteral("Open in File Manager"));
    case kMenuExportCsv: return l10n::Translate(QStringLiteral("Export to CSV file..."));
    case kMenuExportVisible: return l10n::Translate(QStringLiteral("Copy file and size info to clipboard"));
    case kMenuNewInstance: return l10n::Translate(QStringLiteral("Open in New Veltrum Window"));
    case kMenuShowTreemap: return l10n::Translate(QStringLiteral("Show Treemap"));
    case kMenuShowAllocatedSize: return l10n::Translate(QStringLiteral("Show Allocated Size on Treemap"));
    case kMenuShowFreeSpace: return l10n::Translate(QStringLiteral("Show Free Space on Treemap"));
    case kMenuShowTreemapFilenames: return l10n::Translate(QStringLiteral("Show Folder and File Names on Treemap"));
    case kMenuZoom: return l10n::Translate(QStringLiteral("Zoom Treemap"));
    case kMenuUnzoom: return l10n::Translate(QStringLiteral("Unzoom Treemap"));
    case kMenuOpen: return l10n::Translate(QStringLiteral("Open file or folder"));
    case kMenuMoveToTrash: return l10n::Translate(QStringLiteral("Move to Trash"));
    case kMenuDeletePermanently: return l10n::Translate(QStringLiteral("Delete (No undelete possible)"));
    case kMenuProperties: return l10n::Translate(QStringLiteral("Properties"));
    default: return {};
  }
}

std::vector<MenuEntry> OwnMenuEntries(const MenuRequest& request) {
  std::vector<MenuEntry> entries;
  for (const int id : {kMenuExploreFolder, kMenuCommandPromptHere, kMenuCopyPath, kMenuExportCsv, kMenuExportVisible,
                       kMenuNewInstance}) {
    entries.push_back(EntryFor(request, id));
  }
  if (request.source != MenuSource::FileList && request.showTreemap) {
    entries.emplace_back();
    entries.push_back(EntryFor(request, kMenuZoom));
    entries.push_back(EntryFor(request, kMenuUnzoom));
  }
  if (request.source == MenuSource::Treemap) {
    entries.emplace_back();
    entries.push_back(EntryFor(request, kMenuShowTreemap, true, request.showTreemap));
    entries.push_back(EntryFor(request, kMenuShowAllocatedSize, true, request.showAllocatedSize));
    entries.push_back(EntryFor(request, kMenuShowFreeSpace, true, request.showFreeSpace));
    entries.push_back(EntryFor(request, kMenuShowTreemapFilenames, true, request.showTreemapFilenames));
  }
  return entries;
}

MenuEntry OpenMenuEntry(const MenuRequest& request) { return EntryFor(request, kMenuOpen); }

std::vector<MenuEntry> ItemMenuEntries(const MenuRequest& request) {
  return {EntryFor(request, kMenuMoveToTrash), EntryFor(request, kMenuDeletePermanently), MenuEntry{},
          EntryFor(request, kMenuProperties)};
}

}  // namespace veltrum::mainwindow
