#include "platform/removal/detail/TrashRecord.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/WriteTarget.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/detail/RecordedPlace.h"

namespace veltrum::platform::detail {
namespace {

// The information file the record names `name`, as it is in the info folder reached: made
// by the move (its recorded identity, or born after MADE-AFTER where it was not recorded
// yet).
bool IsRecordedInfo(const RecordedPlace& info, const std::string& name, std::int64_t madeAfter,
                    const std::vector<RecordLine>& lines) {
  const std::string infoName = name + std::string(kInfoSuffix);
  const FileFacts now = LinkStatusAt(info.folder.Get(), infoName);
  if (now.kind != FileKind::Regular || now.owner != EffectiveUserId()) return false;
  for (const RecordLine& line : lines) {
    if (line.size() == 4 && line[0] == "made" && line[1] == name) {
      const std::optional<std::uint64_t> device = RecordNumberOf(line[2]);
      const std::optional<std::uint64_t> inode = RecordNumberOf(line[3]);
      return device && inode && info.Now(FileId{*device, *inode}) == FileId{now.device, now.inode};
    }
  }
  const std::optional<MadeId> made = MadeIdAt(info.folder.Get(), infoName);
  return made && BornSince(*made, madeAfter);
}

}  // namespace

bool FinishLeftTrashMove(const std::vector<RecordLine>& lines) {
  const RecordedFileSystems fileSystems(lines);
  bool finished = true;
  for (const RecordLine& line : lines) {
    if (line.size() != 6 || line[0] != "info") continue;
    const std::optional<std::uint64_t> folderDevice = RecordNumberOf(line[1]);
    const std::optional<std::uint64_t> folderInode = RecordNumberOf(line[2]);
    const std::optional<std::uint64_t> madeAfter = RecordNumberOf(line[5]);
    if (!folderDevice || !folderInode || !madeAfter) continue;
    const RecordedPlace info =
        ReachRecordedFolder(JoinPath(line[3], "info"), {*folderDevice, *folderInode}, fileSystems);
    if (info.now == PlaceNow::Unreachable || info.now == PlaceNow::Limit) {
      // Its drive may come back, with the information file on it.
      DebugLog("An interrupted move's Trash is kept for when it can be reached again: " + line[3] + ": " +
               ErrorText(info.error));
      finished = false;
      continue;
    }
    if (info.now == PlaceNow::Elsewhere) continue;  // the Trash is not where it was: nothing of it is ours
    const WriteTarget trash = OpenFolderChain(line[3], MissingFolders::Refused);
    const UniqueFd files = trash.Found() ? OpenPassageAt(trash.folder.Get(), "files") : UniqueFd();
    if (!files) {
      if (IsDescriptorLimit(errno) || IsDescriptorLimit(trash.error)) finished = false;
      continue;
    }
    const std::string& name = line[4];
    if (!IsRecordedInfo(info, name, std::int64_t(*madeAfter), lines)) continue;
    if (LinkStatusAt(files.Get(), name).kind != FileKind::Missing) continue;  // the move happened
    RemoveFileAt(info.folder.Get(), name + std::string(kInfoSuffix));
    DebugLog("An interrupted move's Trash information file was removed: " +
             JoinPath(line[3], "info/" + name + std::string(kInfoSuffix)));
  }
  return finished;
}

}  // namespace veltrum::platform::detail
