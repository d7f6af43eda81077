// A copy of a file kept beside it (a settings file that holds no settings, before the
// next save writes over it). The copy lies in the folder that holds the file itself,
// reached as a write reaches it (WriteTarget.h), and takes the file's owner, group and
// mode: what a file holds never leaves the folder it lies in, and the copy is open to
// no one the file was not open to.
#pragma once

#include <string>
#include <string_view>

#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct KeptCopy {
  std::string path;     // where the copy is; empty when none was made
  TMessageText failure;  // why not
};

// Copies the regular file at `path` to the first free name of its own followed by
// `suffix`, then by ".2", ".3", ... (up to kMaxKeptCopies): an earlier copy, or whatever
// lies under such a name, is never written, as the copy is made new
// (ExistingTarget::Kept, FileReplace.h).
inline constexpr int kMaxKeptCopies = 999;
KeptCopy KeepCopyBeside(const std::string& path, std::string_view suffix);

// Copies the regular file `from` to `to`, both reached as a write reaches them, the copy
// written as every replacement is (FileReplace.h) with the owner, group and mode of
// `from`. With overwrite an existing `to` is replaced, else the copy is made new and
// fails (errno EEXIST) when `to` exists, or is made by the time the copy is done.
bool CopyFileContents(const std::string& from, const std::string& to, bool overwrite);

}  // namespace veltrum::platform
