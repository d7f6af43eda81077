// The entries of the views' context menu that belong to the program itself, and of
// the fallback menu shown when no application is offered for the items. The window
// supplies the captions of its actions (they change with the language); without it
// the English captions are used, translated.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace veltrum::mainwindow {

// Command ids of the program's own entries.
enum OwnMenuCommand : int {
  kMenuCommandPromptHere = 12345000,
  kMenuCopyPath = 12345001,
  kMenuExploreFolder = 12345002,
  kMenuExportCsv = 12345003,
  kMenuExportVisible = 12345004,
  kMenuNewInstance = 12345005,
  kMenuShowTreemap = 12345006,
  kMenuShowAllocatedSize = 12345007,
  kMenuShowFreeSpace = 12345008,
  kMenuShowTreemapFilenames = 12345009,
  kMenuZoom = 12345010,
  kMenuUnzoom = 12345011,
};

struct MenuEntry {
  QString caption;
  int id = 0;  // 0: a separator
  bool checkable = false;
  bool checked = false;
  bool IsSeparator() const { return id == 0; }
  bool operator==(const MenuEntry&) const = default;
};

enum class MenuSource { FolderTree, FileList, Treemap };

struct MenuRequest {
  MenuSource source = MenuSource::FolderTree;
  bool showTreemap = false;  // the check states of the four treemap options
  bool showAllocatedSize = false;
  bool showFreeSpace = false;
  bool showTreemapFilenames = false;
  std::function<QString(int id)> caption;  // empty: DefaultMenuCaption
};

QString DefaultMenuCaption(int id);

// Explore Folder, Command Prompt Here, Copy Path, the two exports and "Veltrum"; the
// zoom entries for the folder tree while the treemap shows (and from the treemap);
// the four checked treemap options from the treemap.
std::vector<MenuEntry> OwnMenuEntries(const MenuRequest& request);

// Copy Path, the two exports, a separator, Zoom and Unzoom.
std::vector<MenuEntry> FallbackMenuEntries(const std::function<QString(int id)>& caption = {});

}  // namespace veltrum::mainwindow
