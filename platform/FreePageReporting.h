// Whether this machine hands the memory its processes free back to a hypervisor.
//
// A guest with free page reporting gives each freed 2 MiB block back to its host a
// second or two after a process frees it; the next process to touch that block faults
// in the host as well as in the guest. On such a guest (8 cores, 256 MiB touched after
// 3 s idle) huge pages took 1.5 to 1.8 s, ordinary pages 0.11 s, huge pages still backed
// by the host 0.02 s. The kernel hands out blocks not yet given back before those that
// were, so a probe of a page or two finds warm memory while the hundreds of megabytes
// after it are cold: the machine's setting is what tells.
#pragma once

#include <string_view>

namespace veltrum::platform {

// Whether a virtio memory balloon's feature bits, as its device's "features" file in
// sysfs gives them (one '0' or '1' a bit, bit 0 first), include free page reporting.
bool BalloonReportsFreePages(std::string_view features) noexcept;

// Whether a memory balloon of this machine reports the pages freed in it to its host.
bool FreedMemoryGoesToHost() noexcept;

}  // namespace veltrum::platform
