#include "platform/NamePlacement.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {
namespace {

bool OthersMayWrite(const FileFacts& folder) { return (folder.mode & (S_IWGRP | S_IWOTH)) != 0; }

// Only the writer or root put names in the folder.
bool ClosedToOthers(const FileFacts& folder) { return IsWriterOrRoot(folder.owner) && !OthersMayWrite(folder); }

// No other user can have put the folder `child` under its name in `holder`: only the
// writer or root may write `holder`, or it is a sticky folder of theirs (others cannot
// rename what is not theirs there) and `child` a folder of the writer's or root's closed
// to others (nobody else could have moved it there from elsewhere, which takes write
// permission on the folder moved).
bool KeptInPlace(const FileFacts& holder, const FileFacts& child) {
  if (ClosedToOthers(holder)) return true;
  return (holder.mode & S_ISVTX) != 0 && IsWriterOrRoot(holder.owner) && ClosedToOthers(child);
}

std::string ShownFolder(const std::string& walkedPath) {
  if (walkedPath.empty()) return ".";
  if (walkedPath == "/") return walkedPath;
  return ShownInput(std::string_view(walkedPath).substr(0, walkedPath.size() - 1));
}

NamePlacement Untrusted(TMessageText where) { return {false, std::move(where)}; }

// The folder at `walkedPath` lies in `holder`, where another user may have put it.
NamePlacement MovableFolder(const std::string& walkedPath, const FileFacts& holder) {
  if (IsWriterOrRoot(holder.owner)) {
    return Untrusted(Said("lies inside %1, a folder other users may have put there").Text(ShownFolder(walkedPath)));
  }
  return Untrusted(Said("lies inside %1, a folder another user (%2) may have put there")
                       .Text(ShownFolder(walkedPath))
                       .Text(UserNameOf(holder.owner)));
}

NamePlacement Unjudged(const std::string& walkedPath, int error) {
  return Untrusted(
      Said("lies inside %1, whose place cannot be judged: %2").Text(ShownFolder(walkedPath)).Part(ErrorReason(error)));
}

}  // namespace

bool IsWriterOrRoot(std::uint32_t owner) { return owner == 0 || owner == EffectiveUserId(); }

NamePlacement JudgePlacement(int folder, const std::string& walkedPath) {
  FileFacts facts = StatusOfOpen(folder);
  if (facts.kind != FileKind::Folder) return Unjudged(walkedPath, facts.kind == FileKind::Missing ? errno : ENOTDIR);
  if (!IsWriterOrRoot(facts.owner)) {
    return Untrusted(Said("lies in a folder of another user (%1)").Text(UserNameOf(facts.owner)));
  }
  if (OthersMayWrite(facts)) return Untrusted(Said("lies in a folder other users may write"));
  // Up through "..", from the folder as it lies now, to the top, whose ".." is itself.
  // Each step goes one folder nearer the top; between the folders judged, only the
  // writer or root can move anything.
  std::string shown = walkedPath;
  UniqueFd current;
  for (;;) {
    UniqueFd parent = OpenPassageAt(current ? current.Get() : folder, "..");
    const FileFacts above = parent ? StatusOfOpen(parent.Get()) : FileFacts{};
    if (above.kind != FileKind::Folder) return Unjudged(shown, errno);
    if (above.device == facts.device && above.inode == facts.inode) return {true, {}};
    if (!KeptInPlace(above, facts)) return MovableFolder(shown, above);
    current = std::move(parent);
    facts = above;
    StepUp(shown);
  }
}

bool MayFollowLink(std::uint32_t linkOwner, const NamePlacement& holder) {
  return IsWriterOrRoot(linkOwner) && holder.onlyWriter;
}

bool OthersMayHaveRenamedInto(const FileFacts& holder, const FileFacts& folder) {
  const bool renamedByOwners = IsWriterOrRoot(holder.owner) || holder.owner == folder.owner;
  return !renamedByOwners || (OthersMayWrite(holder) && (holder.mode & S_ISVTX) == 0);
}

void StepUp(std::string& walkedPath) {
  if (walkedPath.empty() || walkedPath == "/" || walkedPath.ends_with("../")) {
    if (walkedPath != "/") walkedPath += "../";
    return;
  }
  const std::size_t slash = walkedPath.rfind('/', walkedPath.size() - 2);
  walkedPath.resize(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace veltrum::platform
