#include "platform/WriteTarget.h"

#include <fcntl.h>

#include <cerrno>
#include <deque>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/NamePlacement.h"
#include "platform/Process.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {
namespace {

// As the kernel counts (ELOOP past 40 links in one resolution).
constexpr int kMaxLinksFollowed = 40;

// The names of a path in order; empty names and "." steps left out.
void PutNamesFirst(std::deque<std::string>& pending, const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = end + 1;
  }
  pending.insert(pending.begin(), names.begin(), names.end());
}

WriteTarget Stopped(int error) {
  WriteTarget stopped;
  stopped.error = error;
  return stopped;
}

// The walk stopped at a link of `linkOwner` it may not follow, found in a folder judged
// `holder`.
WriteTarget RefusedLink(std::string shownLink, std::uint32_t linkOwner, const NamePlacement& holder) {
  WriteTarget refused;
  refused.foreignLink = std::move(shownLink);
  const std::string shown = ShownInput(refused.foreignLink);
  refused.linkRefused = IsWriterOrRoot(linkOwner)
                            ? Said("the symbolic link %1 is not followed: it %2").Text(shown).Part(holder.where)
                            : Said("the symbolic link %1 belongs to another user (%2) and is not followed")
                                  .Text(shown)
                                  .Text(UserNameOf(linkOwner));
  return refused;
}

}  // namespace

TMessageText WriteTarget::RefusalMessage() const {
  if (!foreignLink.empty()) return linkRefused;
  if (danglingLink) return Said("the symbolic link cannot be resolved");
  return ErrorReason(error);
}

std::string WriteTarget::Refusal() const { return RefusalMessage().English(); }

namespace {

// The walk of OpenWriteTarget and OpenFolderChain: the last name is left to the caller,
// or entered as a folder too (lastIsFolder).
WriteTarget Walk(const std::string& path, MissingFolders missing, bool lastIsFolder) {
  WriteTarget target;
  const bool absolute = path.starts_with('/');
  target.folder = OpenPassageAt(AT_FDCWD, absolute ? "/" : ".");
  if (!target.folder) return Stopped(errno);
  if (absolute) target.folderPath.assign(1, '/');  // else the starting folder, ""
  std::deque<std::string> pending;
  PutNamesFirst(pending, path);
  if (pending.empty() && !lastIsFolder) return Stopped(EISDIR);
  int linksFollowed = 0;
  bool lastNameFromLink = false;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty() && !lastIsFolder;
    if (name == "..") {
      if (last) return Stopped(EISDIR);
      target.folder = OpenPassageAt(target.folder.Get(), "..");
      if (!target.folder) return Stopped(errno);
      StepUp(target.folderPath);
      continue;
    }
    FileFacts facts = LinkStatusAt(target.folder.Get(), name);
    if (facts.kind == FileKind::Missing && !last && missing == MissingFolders::Made) {
      // Made here or by someone else meanwhile: judged as found now, a link included.
      if (!MakeFolderAt(target.folder.Get(), name) && errno != EEXIST) return Stopped(errno);
      facts = LinkStatusAt(target.folder.Get(), name);
    }
    if (facts.kind == FileKind::Link) {
      const NamePlacement holder = JudgePlacement(target.folder.Get(), target.folderPath);
      if (!MayFollowLink(facts.owner, holder)) return RefusedLink(target.folderPath + name, facts.owner, holder);
      if (++linksFollowed > kMaxLinksFollowed) return Stopped(ELOOP);
      const std::string text = LinkTextAt(target.folder.Get(), name);
      if (text.empty()) return Stopped(errno);
      if (text.starts_with('/')) {
        target.folder = OpenPassageAt(AT_FDCWD, "/");
        if (!target.folder) return Stopped(errno);
        target.folderPath.assign(1, '/');
      }
      PutNamesFirst(pending, text);
      if (pending.empty() && !lastIsFolder) return Stopped(EISDIR);  // a link to "/" or "."
      lastNameFromLink = last || lastNameFromLink;
      continue;
    }
    if (last) {
      if (facts.kind == FileKind::Missing && lastNameFromLink) {
        WriteTarget dangling;
        dangling.danglingLink = true;
        return dangling;
      }
      target.name = std::move(name);
      return target;
    }
    if (facts.kind == FileKind::Missing) return Stopped(ENOENT);
    if (facts.kind != FileKind::Folder) return Stopped(ENOTDIR);
    target.folder = OpenPassageAt(target.folder.Get(), name);
    if (!target.folder) return Stopped(errno);
    target.folderPath += name + "/";
  }
  return target;
}

}  // namespace

WriteTarget OpenWriteTarget(const std::string& path, MissingFolders missing) { return Walk(path, missing, false); }

WriteTarget OpenFolderChain(const std::string& path, MissingFolders missing) { return Walk(path, missing, true); }

}  // namespace veltrum::platform
