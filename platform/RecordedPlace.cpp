#include "platform/detail/RecordedPlace.h"

#include <cerrno>

#include "platform/FileDeletion.h"
#include "platform/Files.h"
#include "platform/PathParts.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform::detail {

RecordedPlace ReachRecordedFolder(const std::string& path, const FileId& id) {
  WriteTarget place = OpenFolderChain(path, MissingFolders::Refused);
  if (place.Found()) {
    const FileFacts facts = StatusOfOpen(place.folder.Get());
    if (FileId{facts.device, facts.inode} == id) return {PlaceNow::Reached, std::move(place.folder), 0};
    return {facts.device == id.device ? PlaceNow::Elsewhere : PlaceNow::Unreachable, UniqueFd(), ESTALE};
  }
  if (!place.foreignLink.empty()) return {PlaceNow::Elsewhere, UniqueFd(), ESTALE};  // another user's link now
  if (IsDescriptorLimit(place.error)) return {PlaceNow::Limit, UniqueFd(), place.error};
  if (place.error != ENOENT && place.error != ENOTDIR) return {PlaceNow::Unreachable, UniqueFd(), place.error};
  // Not on its path any more: whether its file system is still there tells moved or
  // removed from not mounted, by the nearest folder above that is there.
  for (std::string_view above = FolderOf(std::string_view(path));; above = FolderOf(above)) {
    const WriteTarget ancestor = OpenFolderChain(std::string(above), MissingFolders::Refused);
    if (ancestor.Found()) {
      const bool sameFileSystem = StatusOfOpen(ancestor.folder.Get()).device == id.device;
      return {sameFileSystem ? PlaceNow::Elsewhere : PlaceNow::Unreachable, UniqueFd(), ENOENT};
    }
    if (IsDescriptorLimit(ancestor.error)) return {PlaceNow::Limit, UniqueFd(), ancestor.error};
    if (above == "/" || above == ".") return {PlaceNow::Unreachable, UniqueFd(), ENOENT};
  }
}

}  // namespace veltrum::platform::detail
