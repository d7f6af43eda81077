// Builds folder trees for the directory-scanner tests in a temporary folder, with every
// kind of entry the scanner meets, and reads `find`'s view of them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::scan::testing {

// The shared helpers, by the names these suites use.
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;
using veltrum::testing::WriteFileOfSize;

// Makes one folder (path relative to root); throws when it cannot.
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
