// The accounts a record keeps of itself, held against what a table pass read of the
// records they name.
//
// A base record's attribute list names every record that holds one of its attributes:
// each extension record it names must be in use and name this base, and each extension
// record in use must be named by its base's list. An extension record zeroed, freed,
// unflagged or re-pointed at another base breaks one side of that account.
//
// A stream whose attributes may continue in other records (its file has an attribute
// list) is mapped by segments, each a range of virtual clusters: together they map,
// without gap or overlap, what the first segment states as allocated.
//
// Kept compact: a pair per extension record a list names, a few numbers per segment of
// the streams of files that have a list; a table without lists keeps nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan::detail {

// One extension record a base record's attribute list names; Extension is
// kListNotRead for a base whose list could not be read (its account is not known).
// Sequence: the sequence number the list gives the extension record; BaseSequence: the
// base record's own. A record reused gets a new one, so a reference with another names
// an earlier use of the record.
struct TListedExtension {
  std::uint64_t Base = 0;
  std::uint64_t Extension = 0;
  std::uint16_t Sequence = 0;
  std::uint16_t BaseSequence = 0;
  friend bool operator<(const TListedExtension& a, const TListedExtension& b) {
    return a.Base != b.Base ? a.Base < b.Base : a.Extension < b.Extension;
  }
  friend bool operator==(const TListedExtension&, const TListedExtension&) = default;
};
inline constexpr std::uint64_t kListNotRead = UINT64_MAX;

// What a base record's list says of a record that names it as its base.
enum class TListAnswer : std::uint8_t { Named, NotNamed, NotKnown };

// listed: sorted by base at least; a base read without a list names no record.
inline TListAnswer AnswerOfList(std::span<const TListedExtension> listed, std::uint64_t base, std::uint64_t extension) {
  const auto first = std::lower_bound(listed.begin(), listed.end(), TListedExtension{base, 0});
  for (auto it = first; it != listed.end() && it->Base == base; ++it) {
    if (it->Extension == extension) return TListAnswer::Named;
    if (it->Extension == kListNotRead) return TListAnswer::NotKnown;
  }
  return TListAnswer::NotNamed;
}

// The extension records the base records' lists name, while a pass decodes: asked of
// every extension record, so each question costs a search, whatever order the bases
// came in. Bases come in table order and are appended in order; one that comes out of
// order (a record read as a base record of its own in the second pass) is kept apart in
// a tree, instead of putting the whole account out of order.
class TListAccount {
 public:
  // Notes base's list: the references its entries give the records it names (besides
  // base itself), or that it is not read yet (kListNotRead), and base's own sequence
  // number. Each base once.
  void Add(std::uint64_t base, std::span<const std::uint64_t> references, std::uint16_t baseSequence = 0);
  // What base's list says of extension.
  TListAnswer Answer(std::uint64_t base, std::uint64_t extension) const;
  // The sequence numbers base's list gives extension (where it names it) and base
  // itself (where the account holds base's list).
  struct TSequences {
    std::optional<std::uint16_t> Extension;
    std::optional<std::uint16_t> Base;
  };
  TSequences Sequences(std::uint64_t base, std::uint64_t extension) const;
  // Whether base's list names another record, or is not read: its file's attributes,
  // names among them, may lie in other records.
  bool NamesOthers(std::uint64_t base) const;
  // The lists read after the pass (base, the references its entries give the records
  // it names): each replaces the mark of its base's list not read.
  void TakeLists(std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> lists);
  // Every entry, sorted and each once; the account is left empty.
  std::vector<TListedExtension> TakeAll();
  void Clear();

 private:
  std::vector<TListedExtension> inOrder_;
  std::set<TListedExtension> outOfOrder_;  // only the bases that came out of order
};

// The entries of an attribute list's value, as far as they can be read (RecordDecoder.cpp).
TAttribArray AttributeListEntries(std::span<const std::uint8_t> value);

// One segment of a non-resident stream of a file that has an attribute list.
struct TStreamSegment {
  std::uint64_t Base = 0;       // the file's base record
  std::uint64_t Stream = 0;     // the stream's name, hashed (the unnamed data: 0)
  std::uint64_t FirstVcn = 0;
  std::uint64_t LastVcn = 0;    // FirstVcn - 1 for a segment of no clusters
  std::uint64_t Allocated = 0;  // bytes the stream's first segment states; 0 in the others
};

// What one record that holds names of a file (its base record, or an extension record)
// holds of them: their count, names of every namespace that an entry shows, that are
// short names or were refused as damage, as the base record's header counts its file's
// names (a long name and its short one are two); the base record also states that count.
// A name dropped without a word is not held.
struct TNamesHeld {
  std::uint64_t Base = 0;
  std::uint64_t Holder = 0;
  std::uint32_t Stated = 0;  // the header's count; in the base record's entry only
  std::uint32_t Held = 0;
};

// A long name a record holds of its file: its folder and the name as a number (FNV-1a
// over its units). A file holds each name once.
struct TNameKey {
  std::uint64_t Base = 0;
  std::uint64_t Folder = 0;
  std::uint64_t Name = 0;
  std::uint64_t Holder = 0;
};
std::uint64_t NameKey(std::u16string_view name);

// A record found to break its account, and how.
struct TAccountDamage {
  std::uint64_t RecNo = 0;
  std::string Why;
};

// An extension record the pass placed, and the base it was placed under.
struct TPlacedExtension {
  std::uint64_t RecNo = 0;
  std::uint64_t Base = 0;
};

// The bases whose list names a record the pass did not place under them, and the
// extension records placed under a base whose list is known and does not name them.
// listed: sorted and unique; placed: sorted by RecNo.
std::vector<TAccountDamage> ListAccountDamage(std::span<const TListedExtension> listed,
                                              std::span<const TPlacedExtension> placed);

// The bases whose header counts more names than their records hold: a name lost with
// the record that held it (fewer are never counted, whatever a writer counts). held: of
// the files whose names lie in several records; sorted here.
std::vector<TAccountDamage> NameCountDamage(std::vector<TNamesHeld>& held);

// The records holding a name that another record of their file holds in the same
// folder (the later of them). Sorted here.
std::vector<TAccountDamage> NameRepeatDamage(std::vector<TNameKey>& names);

// The bases of the streams whose segments do not map, one after the other from the
// first virtual cluster on, what the first segment states allocated. Sorts segments.
std::vector<TAccountDamage> SegmentAccountDamage(std::vector<TStreamSegment>& segments, std::uint64_t clusterSize);

}  // namespace veltrum::scan::detail
