// A folder of the user's own inside an open folder: made when missing (mode 0700) and
// used only when the user owns it and it is no link, so that another user who may write
// the folder above cannot have put a folder of theirs, or a link, at its name first.
#pragma once

#include <string>

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

// The folder `name` of the open folder `holder`; invalid when it is not the user's own
// or cannot be had, and `reason` then says why, naming the folder as `shownPath`.
UniqueFd OpenOwnFolder(int holder, const std::string& name, const std::string& shownPath, TMessageText& reason);

}  // namespace veltrum::platform
