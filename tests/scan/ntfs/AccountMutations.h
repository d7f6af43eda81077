// Mutations of the accounts records keep of other records, over an image's table as it
// lies on disk (DiskTable): relations between records (an extension record freed,
// unflagged, zeroed or re-pointed at another base, consistently with the table's bitmap
// or not), the virtual-cluster ranges of a stream's later segments (moved, shortened or
// lengthened with their runs, each segment sound in itself), and attribute-list entries
// (in a record, or in the clusters a list of its own lies in), each naming another record.
//
// A mutation is a set of byte patches of the image; a dump made of the patched image
// carries the records' part of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/scan/ntfs/DiskTable.h"

namespace veltrum::testing {

struct ImagePatch {
  std::uint64_t offset = 0;  // in the image
  std::vector<std::uint8_t> bytes;
};

struct AccountMutation {
  std::string kind;         // "relation", "vcn range", "list entry", "list entry (clusters)", ...
  std::string description;  // what was changed, for a failure's trace
  std::uint64_t base = 0;   // the base record whose account it breaks
  std::vector<ImagePatch> patches;
  // The change leaves a volume as sound as it was (a name moved between the namespaces
  // that need no partner): any warning is a false alarm.
  bool valid = false;
};

// Every account mutation of the table: relations of each extension record (to each of
// the bases given), the VCN ranges of each later segment, and each list entry.
// image: the image the table was read from (for lists that lie in clusters).
std::vector<AccountMutation> AllAccountMutations(const std::string& image, const DiskTable& table,
                                                 const std::vector<std::uint64_t>& bases);

// Every mutation of what a file's records say of its names and of each other
// (NameMutations.cpp): the header's count of names raised and lowered, each name of a
// file whose names lie in several records made a short DOS one, each name made a name
// its folder holds already, each POSIX name made a Win32 one (valid), each extension
// record flagged a folder, and each list that lies in clusters of its own described as
// leaving the volume, as lying nowhere, or as larger than its allocation.
std::vector<AccountMutation> AllNameMutations(const DiskTable& table);

// The fixed-up form of a sound record in use; nullopt otherwise.
std::optional<std::vector<std::uint8_t>> FixedUpRecord(const std::vector<std::uint8_t>& raw);
// The attributes of a fixed-up record: their offsets, up to the end marker.
std::vector<std::size_t> AttributesOf(const std::vector<std::uint8_t>& record);
// A patch writing a fixed-up record n back, its update sequence sound.
ImagePatch RecordPatch(const DiskTable& table, std::uint64_t n, std::vector<std::uint8_t> fixedUp);

// Writes the patches into the image, returning the bytes they replaced as patches.
std::vector<ImagePatch> ApplyPatches(const std::string& image, const std::vector<ImagePatch>& patches);

}  // namespace veltrum::testing
