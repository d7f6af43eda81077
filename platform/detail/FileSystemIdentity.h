// What a file system says of its own identity, whatever device number it has: a drive
// plugged in again often comes back under another device (another /dev/sdX, another
// loop device), and the number it had is soon another drive's, so a device number alone
// neither finds a file system again nor tells it from the next one under that number.
//
// Whoever makes a file system chooses what it says, so this tells file systems apart;
// it proves nothing of what lies on one.
#pragma once

#include <string>

namespace veltrum::platform::detail {

// Of the file system holding the open file `fd` (any descriptor, a path-only one too):
// its kind and the id statfs gives it. The common disk file systems (ext2/3/4, btrfs) and
// tmpfs derive the id from their UUID, so it stays with them; others derive it from their
// device, and so tell no more than its number. Empty where the file system gives no id.
// Equal texts name one file system.
std::string FileSystemIdentity(int fd);

}  // namespace veltrum::platform::detail
