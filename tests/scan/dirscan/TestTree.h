// Builds folder trees for the directory-scanner tests and benchmark under a temporary
// folder, with every kind of entry the scanner meets, and reads `find`'s view of them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace veltrum::scan::testing {

// A fresh folder under $TMPDIR (or /tmp), removed with everything below it (by a
// walk that needs no recursion and follows no links) when the object goes.
class TempFolder {
 public:
  // In memory when `preferMemory` and /dev/shm is usable: folders are made and removed
  // far faster there than on a journalled disk, which matters for very deep chains.
  explicit TempFolder(bool preferMemory = false);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writes a file of `size` bytes (path relative to root).
void WriteFile(const std::string& root, const std::string& relative, std::size_t size);
void MakeFolder(const std::string& root, const std::string& relative);

// The mixed tree: nested folders, an empty folder, hard links in two folders, symbolic
// links to a folder and to a file, a fifo, a name that is not UTF-8, a hidden and a
// read-only file, and a 300-deep chain of folders.
void BuildMixedTree(const std::string& root);

// A chain of `depth` folders named "d" below root (deeper than PATH_MAX allows to name
// in one path), with a file "f" in the deepest.
void BuildDeepChain(const std::string& root, int depth);

struct FindEntry {
  std::uint64_t size;
  std::uint64_t blocks;  // 512-byte blocks
  char type;             // f d l p ...
};

// `find root -mindepth 1 -printf '%s %b %y %p\0'`, by path (bytes).
std::map<std::string, FindEntry> FindListing(const std::string& root);

}  // namespace veltrum::scan::testing
