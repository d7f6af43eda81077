// The hidden temporary files a replacement writes before it renames them over their
// target. Each is named so the program knows its own, ".veltrum-PID-XXXXXX.NAME" (the
// writer's process id, a random part, the target's name), and its writer holds an
// exclusive lock on it while it lives. A writer killed mid-way (kill -9, a crash, the
// power) leaves its file behind; the next write to that folder removes the files whose
// writer is gone, and nothing else: not a file of a running writer, nor one of another
// user, nor any name that only looks alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Creates this process's temporary file for the target `targetName` in the open
// folder, locked; `name` receives its name. Invalid descriptor with errno set.
UniqueFd CreateReplacementTemporary(int folder, std::string_view targetName, std::string& name);

// The process id in a temporary file's name; nothing for any other name.
std::optional<int> WriterOfTemporary(std::string_view name);

// The name a temporary file takes when it is kept on purpose (it holds the only whole
// copy of new content): ".NAME.XXXXXX", no longer a temporary file's name. Empty when
// temporaryName is none.
std::string KeptTemporaryName(std::string_view temporaryName, std::string_view targetName);

// Removes from the open folder the temporary files this user's writers left when they
// ended without finishing: a regular file of this user, so named, whose writer is no
// longer running and whose lock is free.
void RemoveAbandonedTemporaries(int folder);

}  // namespace veltrum::platform
