// The shell's delete: every item named, or every entry a wildcard name matches in its
// folder, goes to the Trash or is deleted for good, a folder with whatever it holds.
// The platform's delete follows no link: a link goes itself, never what it points to,
// and a tree is never left for another file system.
//
// A wildcard name ("*" or "?" in its last part) is matched against its folder's listing,
// and each entry is acted on as the listing saw it: the folder and the entry by their
// device and inode, so an entry swapped for another between the listing and the delete
// stays. A Linux name may hold "*" and "?" itself: a name that exists as it is written
// names that entry alone, never the others its pattern would match. The files-only
// option narrows what a wildcard name matches to what is not a folder; a folder named
// outright goes whatever the option says.
//
// Linux asks no question and shows no progress for a delete, so the silent option has
// nothing to silence.
#include "storage/utils/VcBase.h"

#include <string>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/Wildcard.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/Trash.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {

namespace {

// The entries of `folder` whose names match `pattern`, as the listing found them; with
// filesOnly the folders among them are passed over. False when the folder cannot be
// listed or nothing in it matches.
bool MatchingEntries(const std::string& folder, std::u16string_view pattern, bool filesOnly,
                     std::vector<platform::SeenPath>& items) {
  int error = 0;
  const platform::UniqueFd opened = platform::OpenFolder(folder, error);
  if (!opened) return false;
  const platform::FileFacts folderFacts = platform::StatusOfOpen(opened.Get());
  std::vector<std::string> names;
  if (folderFacts.kind != platform::FileKind::Folder || platform::ReadNamesIn(opened.Get(), names) != 0) return false;
  bool matched = false;
  for (const std::string& name : names) {
    if (!platform::MatchesWildcard(pattern, std::u16string_view(FromUtf8(name)))) continue;
    const platform::FileFacts facts = platform::LinkStatusAt(opened.Get(), name);
    if (facts.kind == platform::FileKind::Missing) continue;  // gone since the listing
    matched = true;
    if (filesOnly && facts.kind == platform::FileKind::Folder) continue;
    platform::SeenPath seen(2);
    seen[0] = {.name = folder, .kind = platform::SeenKind::Folder,
               .id = platform::FileId{folderFacts.device, folderFacts.inode}};
    // Its kind is not compared: a folder goes with whatever it holds.
    seen[1] = {.name = name, .id = platform::FileId{facts.device, facts.inode}};
    items.push_back(std::move(seen));
  }
  return matched;
}

// What one name of the call stands for. False when it names nothing.
bool NamedItems(std::u16string_view file, bool filesOnly, std::vector<platform::SeenPath>& items) {
  const std::string path = ToUtf8(file);
  if (!platform::HasWildcard(platform::LastPartOf(file)) ||
      platform::LinkStatusOf(path).kind != platform::FileKind::Missing) {
    items.push_back(platform::SeenPathOf(path));
    return true;
  }
  return MatchingEntries(std::string(platform::FolderOf(path)), platform::LastPartOf(file), filesOnly, items);
}

bool Dispose(const platform::SeenPath& item, bool toTrash) {
  if (toTrash) return platform::MoveToTrashAsSeen(item, platform::UserDataFolder()).moved;
  return platform::DeleteAsSeen(item).empty();
}

}  // namespace

bool ShellDeleteFiles(const std::vector<std::u16string>& Files, unsigned Options) {
  bool allDeleted = true;
  for (const std::u16string& file : Files) {
    std::vector<platform::SeenPath> items;
    if (!NamedItems(file, (Options & sdoFilesOnly) != 0, items)) allDeleted = false;
    for (const platform::SeenPath& item : items) allDeleted = Dispose(item, (Options & sdoAllowUndo) != 0) && allDeleted;
  }
  return allDeleted;
}

}  // namespace veltrum::storage
