// The file-backed registry that stands in for the platform registry: every key of every
// root in one text file, $XDG_CONFIG_HOME/Veltrum3/registry.txt, read whole for each
// operation and written back through a temporary file and a rename, under a lock of this
// user's processes (BoundedLock.h) so that they do not interleave their changes; past
// the lock's bound the operation goes on without it, and the debug log says so.
// The file is at most a few megabytes; a larger one is not ours and is refused.
//
// File format (UTF-8, LF line ends):
//   [HKEY_CURRENT_USER\Software\X]     a key (every key that exists has a line)
//   "Name"=4:2A000000                  a value: type number ':' the bytes in hex
// Key paths and value names compare without regard to case; a "]", a double quote, a
// "%" or a control character in a name is written as "%" and four hexadecimal digits.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "storage/utils/BoundedLock.h"

namespace veltrum::storage::detail {

struct RegistryValue {
  std::u16string Name;
  std::uint32_t Type = 0;
  std::vector<std::uint8_t> Data;
};

struct RegistryKey {
  std::u16string Path;                                // root name + "\" + key path
  std::map<std::u16string, RegistryValue> Values;     // by upper-cased name
};

class RegistryFile {
 public:
  // Locks and reads the file (an absent file is an empty registry). A file that cannot
  // be read (not a regular file, too large, unreadable) is logged and never written.
  RegistryFile();
  RegistryFile(const RegistryFile&) = delete;
  RegistryFile& operator=(const RegistryFile&) = delete;

  // Full key paths: "HKEY_CURRENT_USER\Software\X".
  RegistryKey* Find(const std::u16string& fullPath);
  // Creates the key and every missing parent.
  RegistryKey& Create(const std::u16string& fullPath);
  // The names of the direct subkeys, in file order.
  std::vector<std::u16string> SubKeys(const std::u16string& fullPath) const;
  bool Erase(const std::u16string& fullPath);
  // Writes the file back; false when that failed or the file could not be read (the
  // old file stays).
  bool Save();

  static std::string FileName();
  // The name of the lock of the file's readers and writers.
  static std::u16string LockName();

 private:
  void Load();

  TBoundedLock FLock;
  bool FUnreadable = false;
  std::vector<RegistryKey> FKeys;  // in file order
};

}  // namespace veltrum::storage::detail
