// Mutations of what a file's records say of its names and of each other: a record's
// header against its names, the names' kinds, two names of one folder, an extension
// record's flags, and a list that lies in clusters of its own as its attribute
// describes it.
#include <map>
#include <optional>
#include <utility>

#include "tests/scan/ntfs/AccountMutations.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

namespace veltrum::testing {
namespace {

using scan::testing::ReadField;
using scan::testing::WriteField;

constexpr std::uint64_t kNumberMask = 0x0000FFFFFFFFFFFFull;
constexpr std::uint8_t kPosix = 0, kDos = 2;

// A name a record holds: where its value lies, its folder, namespace and units.
struct HeldName {
  std::uint64_t record = 0;
  std::size_t value = 0;
  std::uint64_t folder = 0;
  std::uint8_t nameSpace = 0;
  std::u16string units;
};

std::vector<HeldName> NamesHeldBy(std::uint64_t n, const std::vector<std::uint8_t>& record) {
  std::vector<HeldName> names;
  for (const std::size_t at : AttributesOf(record)) {
    if (ReadField(record, at, 4) != 0x30 || record[at + 8] != 0) continue;
    const std::size_t value = at + ReadField(record, at + 0x14, 2);
    HeldName name{n, value, ReadField(record, value, 8) & kNumberMask, record[value + 0x41], {}};
    for (std::size_t i = 0; i < record[value + 0x40]; ++i)
      name.units.push_back(char16_t(ReadField(record, value + 0x42 + 2 * i, 2)));
    names.push_back(std::move(name));
  }
  return names;
}

// A name of another entry of the same folder, of the same length, that differs from
// name in one unit: that unit's position and value, when there is one.
std::optional<std::pair<std::size_t, char16_t>> OneUnitFrom(const HeldName& name, const std::vector<HeldName>& all) {
  for (const HeldName& other : all) {
    if (other.record == name.record || other.folder != name.folder || other.nameSpace == kDos ||
        other.units.size() != name.units.size())
      continue;
    std::optional<std::size_t> differs;
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.units.size(); ++i)
      if (name.units[i] != other.units[i]) {
        differs = i;
        ++count;
      }
    if (count == 1) return std::pair{*differs, other.units[*differs]};
  }
  return std::nullopt;
}

}  // namespace

std::vector<AccountMutation> AllNameMutations(const DiskTable& table) {
  std::vector<AccountMutation> out;
  std::map<std::uint64_t, std::vector<std::uint8_t>> records;
  std::vector<HeldName> names;
  std::map<std::uint64_t, bool> spread;  // bases whose names lie in several records
  for (const auto& [n, raw] : table.records) {
    const std::optional<std::vector<std::uint8_t>> record = FixedUpRecord(raw);
    if (!record || n / 8 >= table.bitmap.size() || ((table.bitmap[n / 8] >> (n % 8)) & 1) == 0) continue;
    records[n] = *record;
    for (HeldName& name : NamesHeldBy(n, *record)) names.push_back(std::move(name));
    const std::uint64_t base = scan::testing::BaseReferenceOf(raw) & kNumberMask;
    if (n != 0 && base != 0) spread[base] = true;
  }
  const auto changed = [&](std::uint64_t n, auto edit) {
    std::vector<std::uint8_t> record = records.at(n);
    edit(record);
    return std::vector<ImagePatch>{RecordPatch(table, n, record)};
  };
  for (const auto& [n, record] : records) {
    const std::uint64_t base = n == 0 ? 0 : scan::testing::BaseReferenceOf(table.records[n].second) & kNumberMask;
    const std::string of = "record " + std::to_string(n);
    const std::uint64_t count = ReadField(record, 0x12, 2);
    if (base == 0 && count > 0) {
      out.push_back({"header count", of + " counting a name more", n,
                     changed(n, [&](auto& r) { WriteField(r, 0x12, 2, count + 1); })});
      out.push_back({"header count", of + " counting a name less", n,
                     changed(n, [&](auto& r) { WriteField(r, 0x12, 2, count - 1); })});
    }
    if (base != 0) {
      out.push_back({"extension flags", of + " flagged a folder", base,
                     changed(n, [](auto& r) { r[0x16] |= 2; })});
    }
    for (const std::size_t at : AttributesOf(record)) {
      if (ReadField(record, at, 4) != 0x20 || record[at + 8] == 0) continue;
      const std::size_t run = at + ReadField(record, at + 0x20, 2);
      const unsigned lengthBytes = record[run] & 0x0F, offsetBytes = record[run] >> 4;
      out.push_back({"list attribute", of + "'s list leaving the volume", n, changed(n, [&](auto& r) {
                       r[run + lengthBytes + offsetBytes] = 0x7F;
                     })});
      out.push_back({"list attribute", of + "'s list without a place", n, changed(n, [&](auto& r) {
                       r[run] = std::uint8_t(lengthBytes);
                       r[run + 1 + lengthBytes] = 0;
                     })});
      out.push_back({"list attribute", of + "'s list past its allocation", n, changed(n, [&](auto& r) {
                       WriteField(r, at + 0x30, 8, ReadField(r, at + 0x28, 8) + 4096);
                       WriteField(r, at + 0x38, 8, ReadField(r, at + 0x28, 8) + 4096);
                     })});
    }
  }
  for (const HeldName& name : names) {
    const std::uint64_t base = name.record == 0 ? 0 : scan::testing::BaseReferenceOf(table.records[name.record].second) & kNumberMask;
    const std::uint64_t file = base != 0 ? base : name.record;
    const std::string of = "record " + std::to_string(name.record) + "'s name at " + std::to_string(name.value);
    if (name.nameSpace != kDos && (spread.contains(file) || base != 0)) {
      out.push_back({"name kind", of + " made a short one", file,
                     changed(name.record, [&](auto& r) { r[name.value + 0x41] = kDos; })});
    }
    if (name.nameSpace == kPosix) {
      out.push_back({"name kind", of + " made a Win32 one", file,
                     changed(name.record, [&](auto& r) { r[name.value + 0x41] = 1; }), true});
    }
    if (const auto unit = OneUnitFrom(name, names); unit && name.nameSpace != kDos) {
      out.push_back({"paths twice", of + " made its sibling's", file, changed(name.record, [&](auto& r) {
                       WriteField(r, name.value + 0x42 + 2 * unit->first, 2, unit->second);
                     })});
    }
  }
  return out;
}

}  // namespace veltrum::testing
