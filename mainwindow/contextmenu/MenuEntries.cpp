#include "mainwindow/contextmenu/MenuEntries.h"

#include <initializer_list>

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {
namespace {

QString CaptionOf(const std::function<QString(int)>& caption, int id) {
  return caption ? caption(id) : DefaultMenuCaption(id);
}

}  // namespace

QString DefaultMenuCaption(int id) {
  switch (id) {
    case kMenuCommandPromptHere: return l10n::Translate(QStringLiteral("Command Prompt Here"));
    case kMenuCopyPath: return l10n::Translate(QStringLiteral("Copy Path"));
    case kMenuExploreFolder: return l10n::Translate(QStringLiteral("Explore Folder"));
    case kMenuExportCsv: return l10n::Translate(QStringLiteral("Export to CSV file..."));
    case kMenuExportVisible: return l10n::Translate(QStringLiteral("Copy file and size info to clipboard"));
    case kMenuNewInstance: return QStringLiteral("Veltrum");  // the program's name is not translated
    case kMenuShowTreemap: return l10n::Translate(QStringLiteral("Show Treemap"));
    case kMenuShowAllocatedSize: return l10n::Translate(QStringLiteral("Show Allocated Size on Treemap"));
    case kMenuShowFreeSpace: return l10n::Translate(QStringLiteral("Show Free Space on Treemap"));
    case kMenuShowTreemapFilenames: return l10n::Translate(QStringLiteral("Show Folder and File Names on Treemap"));
    case kMenuZoom: return l10n::Translate(QStringLiteral("Zoom Treemap"));
    case kMenuUnzoom: return l10n::Translate(QStringLiteral("Unzoom Treemap"));
    default: return {};
  }
}

std::vector<MenuEntry> OwnMenuEntries(const MenuRequest& request) {
  std::vector<MenuEntry> entries;
  auto add = [&](int id) { entries.push_back({CaptionOf(request.caption, id), id, false, false}); };
  auto addChecked = [&](int id, bool checked) {
    entries.push_back({CaptionOf(request.caption, id), id, true, checked});
  };
  for (const int id : {kMenuExploreFolder, kMenuCommandPromptHere, kMenuCopyPath, kMenuExportCsv, kMenuExportVisible,
                       kMenuNewInstance}) {
    add(id);
  }
  const bool fromTreemap = request.source == MenuSource::Treemap;
  if (request.source != MenuSource::FileList && request.showTreemap) {
    entries.push_back({});
    add(kMenuZoom);
    add(kMenuUnzoom);
  }
  if (fromTreemap) {
    entries.push_back({});
    addChecked(kMenuShowTreemap, request.showTreemap);
    addChecked(kMenuShowAllocatedSize, request.showAllocatedSize);
    addChecked(kMenuShowFreeSpace, request.showFreeSpace);
    addChecked(kMenuShowTreemapFilenames, request.showTreemapFilenames);
  }
  return entries;
}

std::vector<MenuEntry> FallbackMenuEntries(const std::function<QString(int)>& caption) {
  std::vector<MenuEntry> entries;
  constexpr int kSeparator = 0;
  for (const int id : std::initializer_list<int>{kMenuCopyPath, kMenuExportCsv, kMenuExportVisible, kSeparator,
                                                 kMenuZoom, kMenuUnzoom}) {
    entries.push_back({id == 0 ? QString() : CaptionOf(caption, id), id, false, false});
  }
  return entries;
}

}  // namespace veltrum::mainwindow
