// Which applications the desktop offers for a MIME type, by the freedesktop rules:
// the mimeapps.list files (default, added and removed associations) from the user's
// configuration folder down to the system's data folders, then the MimeType keys of
// the desktop entries in each data folder's applications folder (read from the entries
// themselves, so a missing or stale mimeinfo.cache changes nothing). Higher folders
// win: a removed association hides the application in every lower folder, and an
// entry shadows one of the same id below it.
//
// Plain file reading over folders handed in, so tests use temporary XDG folders.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::platform {

// The XDG folders, the most important first.
struct XdgFolders {
  std::vector<std::string> configFolders;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
  std::vector<std::string> dataFolders;    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
};
XdgFolders XdgFoldersFromEnvironment();

using MimeAssociations = std::map<std::string, std::vector<std::string>, std::less<>>;

struct MimeAppsList {
  MimeAssociations defaults;
  MimeAssociations added;
  MimeAssociations removed;
};
MimeAppsList ParseMimeAppsList(std::string_view text);

class MimeAppsIndex {
 public:
  explicit MimeAppsIndex(XdgFolders folders);

  // Desktop-file ids offered for the type: the default first, then the others in the
  // order of the files; removed ones and ids without a desktop file are left out.
  std::vector<std::string> ApplicationIdsFor(std::string_view mimeType) const;

  // Where the desktop file of an id lies ("kde-foo.desktop" may be kde/foo.desktop).
  std::optional<std::string> DesktopFilePath(std::string_view id) const;

 private:
  struct Level {
    MimeAppsList list;
    MimeAssociations offered;  // by the desktop entries' MimeType keys, ids in name order
  };
  XdgFolders folders_;
  std::vector<Level> levels_;
};

}  // namespace veltrum::platform
