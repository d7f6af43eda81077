#include "platform/removal/ListedWay.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/NamePlacement.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

// Whether any folder the walk up judges was known by no identity: those of the way, the
// item when it is a folder, and the folders above a root known by its path alone.
bool WayHasUnknownFolder(const SeenPath& path, bool itemIsFolder) {
  const std::size_t folders = itemIsFolder ? path.size() : path.size() - 1;
  for (std::size_t k = 0; k < folders; ++k) {
    if (!path[k].id) return true;
  }
  return false;
}

// The texts of the folders from the item (or its parent) up: the steps of `path`, then
// the folders above its root, named from the root's path as the scan was given it.
class StepTexts {
 public:
  StepTexts(const SeenPath& path, std::size_t first) {
    std::string text;
    for (std::size_t k = 0; k <= first; ++k) {
      text = k == 0 ? path[k].name : JoinPath(text, path[k].name);
      texts_.push_back(text);
    }
    above_ = std::string(WithoutTrailingSlashes(std::string_view(path.front().name))) + "/";
  }
  // `level` folders above the first one.
  std::string At(std::size_t level) {
    if (level < texts_.size()) return texts_[texts_.size() - 1 - level];
    StepUp(above_);
    return above_ == "/" ? above_ : above_.substr(0, above_.size() - 1);
  }

 private:
  std::vector<std::string> texts_;  // the root's first
  std::string above_;
};

TMessageText RenamedBy(const FileFacts& holder) {
  if (IsWriterOrRoot(holder.owner)) {
    return Said("its name lies in a folder other users may write, who may have renamed another folder to it since the "
                "scan: the scan knew it by no identity that tells them apart");
  }
  return Said("its name lies in a folder of another user (%1), who may have renamed another folder to it since the "
              "scan: the scan knew it by no identity that tells them apart")
      .Text(UserNameOf(holder.owner));
}

}  // namespace

SwappableStep FirstSwappableStep(const SeenPath& path, const FoundItem& found) {
  if (!WayHasUnknownFolder(path, found.isFolder)) return {};
  // From the item when it is a folder, else from its parent; each folder judged in the
  // one above it, as they lie now, up to the top, whose ".." is itself.
  const std::size_t first = found.isFolder ? path.size() - 1 : path.size() - 2;
  StepTexts texts(path, first);
  FileFacts folder = found.isFolder ? LinkStatusAt(found.parent.Get(), found.name) : StatusOfOpen(found.parent.Get());
  UniqueFd holder = OpenPassageAt(found.parent.Get(), found.isFolder ? "." : "..");
  for (std::size_t level = 0;; ++level) {
    const std::string at = texts.At(level);
    const FileFacts above = holder ? StatusOfOpen(holder.Get()) : FileFacts{};
    if (above.kind != FileKind::Folder || folder.kind != FileKind::Folder) {
      return {at, Said("whether another user may have put it here cannot be judged: %1").Part(ErrorReason(errno))};
    }
    if (above.device == folder.device && above.inode == folder.inode) return {};
    const bool aboveRoot = level > first;
    // Above a root known by its identity lies what the scan opened as it was named.
    if (aboveRoot && path.front().id) return {};
    const bool known = !aboveRoot && path[first - level].id.has_value();
    if (!known && OthersMayHaveRenamedInto(above, folder)) return {at, RenamedBy(above)};
    folder = above;
    holder = OpenPassageAt(holder.Get(), "..");
  }
}

}  // namespace veltrum::platform
