#include "platform/MimeApps.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/DataFile.h"
#include "platform/DesktopEntry.h"
#include "platform/DirectoryReader.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace veltrum::platform {
namespace {

std::vector<std::string> SplitBy(std::string_view value, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < value.size()) {
    auto end = value.find(separator, start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = TrimKeyFileText(value.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (ReadDataFile(path, text, kMaxKeyFileBytes) != DataFileFailure::None) return {};
  return text;
}

const std::vector<std::string>& Lookup(const MimeAssociations& map, std::string_view key) {
  static const std::vector<std::string> kNone;
  const auto found = map.find(key);
  return found == map.end() ? kNone : found->second;
}

std::vector<std::string> FoldersFromEnvironment(std::string home, const char* listName, const char* fallback) {
  std::vector<std::string> folders{std::move(home)};
  const char* list = std::getenv(listName);
  for (const std::string& folder : SplitBy(list != nullptr && *list != '\0' ? list : fallback, ':')) {
    if (folder.front() == '/') folders.push_back(folder);
  }
  return folders;
}

// The desktop files below an applications folder by their ids, in id order: the path
// below the folder with "/" turned into "-" ("kde/foo.desktop" is "kde-foo.desktop").
std::map<std::string, std::string> DesktopFilesIn(const std::string& applications) {
  constexpr int kMaxDepth = 4;
  std::map<std::string, std::string> files;
  struct Pending {
    std::string folder;
    std::string idPrefix;
    int depth;
  };
  std::vector<Pending> pending{{applications, {}, 0}};
  DirectoryReader reader(16 * 1024);
  std::vector<RawDirEntry> entries;
  std::string names;
  while (!pending.empty()) {
    const Pending at = std::move(pending.back());
    pending.pop_back();
    int error = 0;
    const UniqueFd fd = OpenFolder(at.folder, error);
    if (!fd || reader.ReadAll(fd.Get(), entries, names) != 0) continue;
    for (const RawDirEntry& entry : entries) {
      const std::string name(entry.Name(names));
      const std::string path = JoinPath(at.folder, name);
      const FileKind kind = KindOf(path);
      if (kind == FileKind::Folder && at.depth < kMaxDepth) {
        pending.push_back({path, at.idPrefix + name + "-", at.depth + 1});
      } else if (kind == FileKind::Regular && name.ends_with(".desktop")) {
        files.emplace(at.idPrefix + name, path);
      }
    }
  }
  return files;
}

}  // namespace

XdgFolders XdgFoldersFromEnvironment() {
  return {FoldersFromEnvironment(UserConfigFolder(), "XDG_CONFIG_DIRS", "/etc/xdg"),
          FoldersFromEnvironment(UserDataFolder(), "XDG_DATA_DIRS", "/usr/local/share:/usr/share")};
}

MimeAppsList ParseMimeAppsList(std::string_view text) {
  MimeAppsList list;
  ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
    MimeAssociations* target = group == "Default Applications"   ? &list.defaults
                               : group == "Added Associations"   ? &list.added
                               : group == "Removed Associations" ? &list.removed
                                                                 : nullptr;
    if (target != nullptr) (*target)[std::string(key)] = SplitBy(value, ';');
  });
  return list;
}

MimeAppsIndex::MimeAppsIndex(XdgFolders folders) : folders_(std::move(folders)) {
  for (const std::string& folder : folders_.configFolders) {
    levels_.push_back({ParseMimeAppsList(ReadText(JoinPath(folder, "mimeapps.list"))), {}});
  }
  std::set<std::string, std::less<>> seen;
  for (const std::string& folder : folders_.dataFolders) {
    const std::string applications = JoinPath(folder, "applications");
    MimeAssociations offered;
    for (const auto& [id, path] : DesktopFilesIn(applications)) {
      // An id met in a higher folder shadows this one, also when it was hidden there.
      if (!seen.insert(id).second) continue;
      const std::optional<DesktopEntry> entry = ReadDesktopEntry(path, id);
      if (!entry || entry->hidden) continue;
      for (const std::string& type : entry->mimeTypes) offered[type].push_back(id);
    }
    levels_.push_back({ParseMimeAppsList(ReadText(JoinPath(applications, "mimeapps.list"))), std::move(offered)});
  }
}

std::vector<std::string> MimeAppsIndex::ApplicationIdsFor(std::string_view mimeType) const {
  std::vector<std::string> defaults;
  std::vector<std::string> others;
  std::set<std::string, std::less<>> removed;
  auto offer = [&](std::vector<std::string>& into, const std::string& id) {
    if (removed.contains(id) || !DesktopFilePath(id)) return;
    if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
  };
  for (const Level& level : levels_) {
    for (const std::string& id : Lookup(level.list.defaults, mimeType)) offer(defaults, id);
    for (const std::string& id : Lookup(level.list.added, mimeType)) offer(others, id);
    for (const std::string& id : Lookup(level.list.removed, mimeType)) removed.insert(id);
    for (const std::string& id : Lookup(level.offered, mimeType)) offer(others, id);
  }
  // The default is the first one that is installed and not removed above it.
  std::vector<std::string> result;
  if (!defaults.empty()) result.push_back(defaults.front());
  for (const std::string& id : others) {
    if (std::find(result.begin(), result.end(), id) == result.end()) result.push_back(id);
  }
  return result;
}

std::optional<std::string> MimeAppsIndex::DesktopFilePath(std::string_view id) const {
  if (id.empty() || id.find('/') != std::string_view::npos) return std::nullopt;
  for (const std::string& folder : folders_.dataFolders) {
    const std::string applications = JoinPath(folder, "applications");
    std::string relative(id);
    // "kde-foo.desktop" may also lie at kde/foo.desktop: try each dash as a folder.
    for (std::size_t dash = 0;; ++dash) {
      const std::string candidate = JoinPath(applications, relative);
      if (KindOf(candidate) == FileKind::Regular) return candidate;
      dash = relative.find('-', dash);
      if (dash == std::string::npos) break;
      relative[dash] = '/';
    }
  }
  return std::nullopt;
}

}  // namespace veltrum::platform
