// The debug log lives in the platform library, below every subsystem; the scan
// engine's code and code written before the move reach it under these names.
#pragma once

#include "platform/DebugLog.h"

namespace veltrum::scan {

using platform::DebugLog;
using platform::DebugLogEnabled;
using platform::DebugLogFileName;
using platform::DebugLogFolder;
using platform::InitDebugLog;

}  // namespace veltrum::scan
