#include "platform/removal/detail/RecordedPlace.h"

#include <cerrno>

#include "platform/Files.h"
#include "platform/WriteTarget.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionFailure.h"

namespace veltrum::platform::detail {

RecordedPlace ReachRecordedFolder(const std::string& path, const FileId& id, const RecordedFileSystems& fileSystems) {
  RecordedPlace reached;
  const auto judged = [&reached](PlaceNow now, int error) {
    reached.now = now;
    reached.error = error;
    return std::move(reached);
  };
  WriteTarget place = OpenFolderChain(path, MissingFolders::Refused);
  if (place.Found()) {
    if (!fileSystems.Holds(place.folder.Get(), id.device)) return judged(PlaceNow::Unreachable, ESTALE);
    const FileFacts facts = StatusOfOpen(place.folder.Get());
    if (facts.inode != id.inode) return judged(PlaceNow::Elsewhere, ESTALE);
    reached.folder = std::move(place.folder);
    reached.device = {id.device, facts.device};
    return judged(PlaceNow::Reached, 0);
  }
  if (!place.foreignLink.empty()) return judged(PlaceNow::Elsewhere, ESTALE);  // another user's link now
  if (IsDescriptorLimit(place.error)) return judged(PlaceNow::Limit, place.error);
  if (place.error != ENOENT && place.error != ENOTDIR) return judged(PlaceNow::Unreachable, place.error);
  // Not on its path any more: whether its file system is still there tells moved or
  // removed from not mounted, by the nearest folder above that is there.
  for (std::string_view above = FolderOf(std::string_view(path));; above = FolderOf(above)) {
    const WriteTarget ancestor = OpenFolderChain(std::string(above), MissingFolders::Refused);
    if (ancestor.Found()) {
      const bool sameFileSystem = fileSystems.Holds(ancestor.folder.Get(), id.device);
      return judged(sameFileSystem ? PlaceNow::Elsewhere : PlaceNow::Unreachable, ENOENT);
    }
    if (IsDescriptorLimit(ancestor.error)) return judged(PlaceNow::Limit, ancestor.error);
    if (above == "/" || above == ".") return judged(PlaceNow::Unreachable, ENOENT);
  }
}

}  // namespace veltrum::platform::detail
