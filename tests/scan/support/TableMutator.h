// A structure-aware mutator of NTFS tables for the damage properties: it knows every
// field of a file record's header, of each attribute's header (resident and
// non-resident, record 0's sizes among them), of each run of a run list (its header,
// length and offset, the offset's sign), the values of each name (its folder reference,
// namespace, length and characters), and the bytes of the table's bitmap, and changes
// one of them at a time to values chosen to break it (0, 1, one off, doubled, halved,
// all ones, the top bit, 2^48, 2^62; for a name's characters what no name may hold).
//
// Records are mutated in their fixed-up form and written back with their update
// sequence kept sound, so that a change reaches the decoder instead of tearing the
// record; the update-sequence fields themselves are changed as they lie on disk.
//
// Used by the NTFS damage suites (over an image and its dump), the dump, volume and
// record-decoder fuzz targets, and the damage campaign.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace veltrum::scan::testing {

// One field of a record: where it lies in the record and how wide it is.
struct TableField {
  enum class Kind : std::uint8_t {
    RecordHeader,
    AttributeHeader,
    RunHeader,
    RunLength,
    RunOffset,
    NameFolder,     // a name's folder reference
    NameSpace,      // a name's namespace
    NameLength,     // a name's length in units
    NameCharacter,  // one unit of a name
  };
  Kind kind = Kind::RecordHeader;
  std::size_t offset = 0;  // in the record
  unsigned width = 0;      // bytes, 1 to 8
  std::string name;        // "flags", "attribute 0x80 data size", "run 2 offset", ...
};

// The fields of a record in its fixed-up form: the header's, every attribute header's
// up to the end marker, those of every run of each non-resident attribute, and those of
// every resident name's value.
std::vector<TableField> FieldsOfRecord(std::span<const std::uint8_t> fixedUp);

// Values that may break a field now holding current (never current itself).
std::vector<std::uint64_t> BreakingValues(const TableField& field, std::uint64_t current);

// Reads a field, little-endian.
std::uint64_t ReadField(std::span<const std::uint8_t> bytes, std::size_t offset, unsigned width);
void WriteField(std::span<std::uint8_t> bytes, std::size_t offset, unsigned width, std::uint64_t value);

// Protects a fixed-up record again with its own update sequence number (the inverse of
// the fix-ups). False when the record's update-sequence fields do not fit it.
bool Protect(std::span<std::uint8_t> fixedUp);

// One change of a table: the record (or, for the bitmap, the bit of the table's bitmap)
// and the field, its old and new value.
struct TableMutation {
  enum class Target : std::uint8_t { Record, Bitmap };
  Target target = Target::Record;
  std::uint64_t record = 0;  // Record: its number; Bitmap: the bit (record number) flipped
  TableField field;
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::string Describe() const;
};

// Applies a record mutation to a record as it lies on disk (to its raw bytes where its
// update sequence is unusable).
void ApplyToRecord(std::span<std::uint8_t> raw, const TableMutation& mutation);

// Every mutation of the given records (number, bytes as on disk), the bitmap's bits
// among the first bitmapBits when the table's bitmap is at hand.
std::vector<TableMutation> AllMutations(const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& records,
                                        std::uint64_t bitmapBits);

// Changes one field of one record of a table held in bytes (its records of recordSize
// each from byte `first` on), chosen at random, record 0 as often as all others, or (one
// time in four) a relation between records: an extension record unflagged, zeroed,
// re-pointed at another record or flagged a folder. A fuzz target's structure-aware
// mutation. False when the bytes hold no record.
bool MutateTableBytes(std::span<std::uint8_t> bytes, std::size_t first, std::size_t recordSize,
                      std::mt19937_64& random);

// A sample of count mutations out of all, spread over the kinds of field (each kind of
// field, record 0's among them, as often as the others), reproducible from the seed.
std::vector<TableMutation> SampleMutations(const std::vector<TableMutation>& all, std::size_t count,
                                           std::uint64_t seed);

}  // namespace veltrum::scan::testing
