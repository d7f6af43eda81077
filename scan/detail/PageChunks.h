// The record pool's large chunks come from the platform's huge-page chunk mapping;
// these names stay for the pool's code.
#pragma once

#include "platform/HugePageChunk.h"

namespace veltrum::scan::detail {

using platform::kHugePageBytes;
using platform::MapHugePageChunk;

}  // namespace veltrum::scan::detail
