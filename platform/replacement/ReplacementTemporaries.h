// The hidden temporary files a replacement writes before it renames them over their
// target. Each is named ".veltrum-PID-XXXXXX.NAME" (the writer's process id as the
// system writes it, a random part, the target's name), its writer holds an exclusive
// lock on it while it lives, and a record of the user's own (WorkRecords.h) keeps which
// file it is. A writer killed mid-way (kill -9, a crash, the power) leaves its file
// behind; the next write to that folder removes the files whose writer is gone, and
// nothing else: not a file of a running writer, nor one of another user, nor any file
// that merely bears such a name (the folder's owner may rename anything there to it):
// only a file a record names, as the record saw it made.
//
// Where the new content is copied into the existing file instead (a target with other
// hard links), the temporary file first takes the name ".veltrum-whole-PID-XXXXXX.NAME",
// synced to disk before the copy begins: from then on it may be the only whole copy of
// the new content, so no write removes it. Its writer removes it once the copy is done;
// one that was killed during the copy leaves it, and whoever writes into that folder
// next can say where it is (WholeCopiesLeftBeside).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/WorkRecords.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

// Creates this process's temporary file for the target `targetName` in the open
// folder, locked; `name` receives its name and `record` its record, which the writer
// holds until the file is gone or no longer bears the program's name (an empty record
// where none can be kept). Invalid descriptor with errno set.
UniqueFd CreateReplacementTemporary(int folder, std::string_view targetName, std::string& name, WorkRecord& record);

// The process id in a temporary file's name; nothing for any other name.
std::optional<int> WriterOfTemporary(std::string_view name);

// The name the temporary file `temporaryName` takes before its content is copied into
// the target: ".veltrum-whole-PID-XXXXXX.NAME". Empty when temporaryName is none.
std::string WholeCopyName(std::string_view temporaryName);

// The name a temporary file takes when it is kept on purpose after a copy into the
// target failed: ".NAME.XXXXXX", no longer a name of the program's. Empty when
// temporaryName is neither a temporary file's name nor a whole copy's.
std::string KeptTemporaryName(std::string_view temporaryName, std::string_view targetName);

// Removes from the open folder the temporary files this user's writers left when they
// ended without finishing: a regular file of this user, so named and so recorded, whose
// writer is no longer running and whose lock is free. Whole copies are never removed.
void RemoveAbandonedTemporaries(int folder);

// A whole copy a writer of this user left when it was killed during its copy.
struct LeftWholeCopy {
  std::string target;  // the file it was copied into, as path
  std::string copy;    // where the whole content is, as path
  // "The write of TARGET was cut short; its whole new content is kept in COPY".
  TMessageText Text() const;
};

// The whole copies left in the folder that holds `path` (walked as a write walks it).
std::vector<LeftWholeCopy> WholeCopiesLeftBeside(const std::string& path);

}  // namespace veltrum::platform
