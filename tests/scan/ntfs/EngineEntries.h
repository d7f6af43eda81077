// What a scan produced, in a form comparable with sleuthkit's listing: one entry per
// record of the store below the root, keyed by its path relative to the root.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::testing {

struct EngineEntry {
  std::uint64_t Record = 0;
  bool Folder = false;
  std::uint64_t Size = 0;
  std::uint64_t Alloc = 0;
  bool DoNotCount = false;
  bool operator==(const EngineEntry&) const = default;
};

// Relative path -> entry, for every record of FFileList but the root.
std::map<std::string, EngineEntry> EngineEntries(const scan::TNTFS_FILES& engine);

// Sleuthkit's view of the same: one entry per name, streams left out. fls prints only
// the streams of a metadata file without unnamed data ("$Secure:$SDS"); such a file is
// entered under its name with SizeKnown false. A name fls prints a second time without
// its type (as it prints $MFT's name once more from the extension record that holds it)
// leaves the typed entry of that path in place.
struct FlsName {
  FlsEntry Entry;
  bool SizeKnown = true;
};
std::map<std::string, FlsName> FlsNames(const std::string& image);

// Clusters allocated to every $DATA attribute of record n (holes left out), per istat.
std::uint64_t IstatAllocatedClusters(const std::string& image, std::uint64_t n);

}  // namespace veltrum::testing
