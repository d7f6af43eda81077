// Where a whole-file write lands. The path is walked one name at a time from an open
// folder, and a symbolic link on the way is followed only when it belongs to the
// writing user or to root and lies where no other user can have put it: in a folder
// only they write, no folder above which another user can have moved into the way
// (NamePlacement.h). A hard link is a name as well: a file with other names is written
// into, rather than replaced, only where no other user can have put that name
// (platform/replacement/FileReplace.h). Otherwise another user on the machine could
// point a name the writer chose (an export beside their files, a settings file in their
// folder) at a file only the writer may change, and have it replaced: with a link of
// their own, or with an old link of the writer's that they renamed into the name, or
// with a folder of the writer's holding such links that they renamed into the way.
//
// The folder that holds the file stays open, so the write that follows acts on the
// folder this walk checked, not on a path resolved afresh after another process
// swapped a folder on the way for a link.
//
// The rule holds for every file the program opens where another user may hold a
// folder on the way, whether it writes it or not: the settings and registry files it
// reads (DataFile.h), lock files (FileLock.h), the debug log, the folders it makes.
#pragma once

#include <string>

#include "platform/Files.h"
#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct WriteTarget {
  UniqueFd folder;         // the folder holding the file; invalid when the walk stopped
  std::string folderPath;  // its path as walked ("" or ending in "/"), for messages
  std::string name;        // the file's name in the folder (no link: the walk followed it)
  // The walk stopped:
  int error = 0;              // errno of the step that failed
  bool danglingLink = false;  // the last name is a link to nothing
  std::string foreignLink;    // a link not followed, as the walk reached it
  TMessageText linkRefused;   // why, naming it (RefusalMessage)
  bool Found() const { return folder.Valid(); }
  std::string Path() const { return folderPath + name; }
  // Why the walk stopped, for a message that names the path walked: "the symbolic link
  // L belongs to another user (U) and is not followed"; for a link of the writer's or
  // root's, where another user may have put it, "the symbolic link L is not followed: it
  // lies in a folder of another user (U)" (NamePlacement.h says where else); or the
  // system's reason.
  TMessageText RefusalMessage() const;
  // The same in English, for the debug log and the callers that keep English text.
  std::string Refusal() const;
};

// What the walk does with a folder on the way that does not exist.
enum class MissingFolders { Refused, Made };

// Walks `path` (relative to the current folder unless absolute) to the folder that
// holds its last name. The last name itself may be missing (a new file) or be anything
// but a link; whether that may be written is the caller's to judge. With
// MissingFolders::Made, a folder missing on the way is made (mode 0777 less the umask)
// in the folder the walk holds open.
WriteTarget OpenWriteTarget(const std::string& path, MissingFolders missing = MissingFolders::Refused);

// Walks `path` as above, every name of it a folder, making those missing with
// MissingFolders::Made. The result's `folder` is the last one and `name` is empty.
WriteTarget OpenFolderChain(const std::string& path, MissingFolders missing);

}  // namespace veltrum::platform
