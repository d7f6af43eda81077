// Who may have put a name where the program finds it, judged along the whole way up to
// "/". A rename needs rights on folders alone, so a name in a folder another user may
// write, or in a folder of theirs, can be their doing whatever it names: an old symbolic
// or hard link of root's, made long ago in a folder of that user's and renamed into the
// name the writer chose. The same holds one level up: a folder of root's that another
// user may rename (its own name lies in a folder they may write) can be moved into the
// writer's way, and every name in it with it. So a name counts as the writer's own only
// when the folder holding it is the writer's or root's, closed to others' writes, and
// no folder from there up to "/" can have been put in its place by another user.
//
// The sticky bit keeps names in place, not out: in a sticky folder of root's (/tmp)
// others cannot rename what is not theirs, and a folder moves to another folder only
// with write permission on itself, so a folder of the writer's or root's closed to
// others stays where it was put. A link or a file, which anyone may move in from a
// folder of theirs, gets no such help: a name in /tmp itself is never the writer's own.
//
// The walk goes up from an open folder through "..", so it judges the folder as it lies
// now, not a path resolved afresh. Nothing this rule trusts can change under the
// writer: only the writer or root could change it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct NamePlacement {
  bool onlyWriter = false;  // every name in the folder was put there by the writer or root
  // Otherwise where such a name lies, to end a refusal: "lies in a folder of another
  // user (nobody)", "lies in a folder other users may write", "lies inside /srv/a, a
  // folder another user (nobody) may have put there", ...
  TMessageText where;
};

// Judges the open folder `folder`. `walkedPath` is its path as a walk reached it ("" for
// the working folder, else ending in "/"), to name a folder above it in `where`.
NamePlacement JudgePlacement(int folder, const std::string& walkedPath);

// This process's own user, or root: the ones whose names the writer trusts.
bool IsWriterOrRoot(std::uint32_t owner);

// Whether this process follows, when it writes, a symbolic link of `linkOwner` found in
// a folder judged `holder`: the link is the writer's or root's, and only they put names
// in the folder.
bool MayFollowLink(std::uint32_t linkOwner, const NamePlacement& holder);

// Whether a user other than the writer, root and the folder's own owner may have renamed
// the folder `folder` into its name in `holder`, in place of whatever lay there: the owner
// of `holder`, or anyone who may write `holder` where it is not sticky. A folder found
// by its name alone (a listing's, which knows no identity) is then not known to be the
// one named: such a user may have swapped two folders of the writer's that look alike.
bool OthersMayHaveRenamedInto(const FileFacts& holder, const FileFacts& folder);

// The text of a walked folder's path one step up: the walk holds no link, so dropping
// the last name names the parent ("" is the starting folder, "../" above it).
void StepUp(std::string& walkedPath);

}  // namespace veltrum::platform
