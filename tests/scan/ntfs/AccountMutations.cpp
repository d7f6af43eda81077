#include "tests/scan/ntfs/AccountMutations.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "platform/NtfsVolume.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

namespace veltrum::testing {
namespace {

using scan::testing::ReadField;
using scan::testing::WriteField;

constexpr std::uint64_t kNumberMask = 0x0000FFFFFFFFFFFFull;

std::vector<std::uint8_t> ReadBytes(const std::string& image, std::uint64_t offset, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::ifstream file(image, std::ios::binary);
  file.seekg(std::streamoff(offset));
  file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
  return bytes;
}

std::uint64_t ClusterSize(const std::string& image) {
  const std::vector<std::uint8_t> boot = ReadBytes(image, 0, 512);
  return ReadField(boot, 0x0B, 2) * boot[0x0D];
}

bool InUse(const DiskTable& table, std::uint64_t n) {
  return n / 8 < table.bitmap.size() && ((table.bitmap[n / 8] >> (n % 8)) & 1) != 0;
}

ImagePatch BitmapPatch(const DiskTable& table, std::uint64_t n) {
  return {table.bitmapOffset + n / 8, {std::uint8_t(table.bitmap[n / 8] & ~(1u << (n % 8)))}};
}

void AddRelations(const DiskTable& table, const std::vector<std::uint64_t>& bases,
                  std::vector<AccountMutation>& out) {
  for (const auto& [n, raw] : table.records) {
    const std::uint64_t base = scan::testing::BaseReferenceOf(raw) & kNumberMask;
    const std::optional<std::vector<std::uint8_t>> record = FixedUpRecord(raw);
    if (n == 0 || base == 0 || !record || !InUse(table, n)) continue;
    const std::string of = "extension record " + std::to_string(n) + " of " + std::to_string(base);
    std::vector<std::uint8_t> unflagged = *record;
    unflagged[0x16] &= std::uint8_t(~1u);
    const std::vector<std::uint8_t> zeros(raw.size(), 0);
    out.push_back({"relation", of + " unflagged", base, {RecordPatch(table, n, unflagged)}});
    out.push_back({"relation", of + " freed", base, {RecordPatch(table, n, unflagged), BitmapPatch(table, n)}});
    out.push_back({"relation", of + " zeroed", base, {{table.offsets[n], zeros}}});
    out.push_back({"relation", of + " zeroed and freed", base, {{table.offsets[n], zeros}, BitmapPatch(table, n)}});
    for (const std::uint64_t other : bases) {
      if (other == base) continue;
      std::vector<std::uint8_t> pointed = *record;
      const std::uint64_t sequence = ReadField(table.records[other].second, 0x10, 2);
      WriteField(pointed, 0x20, 8, other | sequence << 48);
      out.push_back({"relation", of + " re-pointed at " + std::to_string(other), base,
                     {RecordPatch(table, n, pointed)}});
    }
  }
}

// The place of the last run of a non-resident attribute, and its length's width.
std::optional<std::size_t> LastRun(const std::vector<std::uint8_t>& record, std::size_t attribute) {
  const std::size_t end = attribute + ReadField(record, attribute + 4, 4);
  std::optional<std::size_t> last;
  for (std::size_t at = attribute + ReadField(record, attribute + 0x20, 2); at < end && record[at] != 0;
       at += 1 + (record[at] & 0x0F) + (record[at] >> 4))
    last = at;
  return last;
}

void AddVcnRanges(const DiskTable& table, std::vector<AccountMutation>& out) {
  for (const auto& [number, raw] : table.records) {
    const std::uint64_t n = number;  // captured below, which a structured binding cannot be
    const std::optional<std::vector<std::uint8_t>> record = FixedUpRecord(raw);
    if (!record) continue;
    const std::uint64_t reference = scan::testing::BaseReferenceOf(raw) & kNumberMask;
    const std::uint64_t base = reference != 0 ? reference : n;
    bool hasList = false;
    for (const std::size_t at : AttributesOf(*record)) hasList |= ReadField(*record, at, 4) == 0x20;
    for (const std::size_t at : AttributesOf(*record)) {
      if (ReadField(*record, at, 4) != 0x80 || (*record)[at + 8] == 0) continue;
      const std::uint64_t first = ReadField(*record, at + 0x10, 8), last = ReadField(*record, at + 0x18, 8);
      const std::string of = "record " + std::to_string(n) + "'s segment from VCN " + std::to_string(first);
      const auto patched = [&](auto edit) {
        std::vector<std::uint8_t> changed = *record;
        edit(changed);
        return RecordPatch(table, n, changed);
      };
      if (first == 0) {
        if (!hasList) continue;  // a stream held whole in one record is checked by its runs
        for (const std::int64_t d : {-4096, 4096, 32768}) {
          const std::uint64_t allocated = ReadField(*record, at + 0x28, 8);
          out.push_back({"vcn range", of + ": allocated " + std::to_string(d), base,
                         {patched([&](auto& r) { WriteField(r, at + 0x28, 8, allocated + std::uint64_t(d)); })}});
        }
        continue;
      }
      for (const std::int64_t d : {-2, -1, 1, 2}) {
        out.push_back({"vcn range", of + ": moved by " + std::to_string(d), base, {patched([&](auto& r) {
                         WriteField(r, at + 0x10, 8, first + std::uint64_t(d));
                         WriteField(r, at + 0x18, 8, last + std::uint64_t(d));
                       })}});
      }
      const std::optional<std::size_t> run = LastRun(*record, at);
      if (!run) continue;
      const unsigned width = (*record)[*run] & 0x0F;
      const std::uint64_t length = ReadField(*record, *run + 1, width);
      for (const std::int64_t d : {-1, 1, 8}) {
        const std::uint64_t changed = length + std::uint64_t(d);
        if (changed == 0 || (width < 8 && changed >> (8 * width) != 0)) continue;
        out.push_back({"vcn range", of + ": last run " + std::to_string(d), base, {patched([&](auto& r) {
                         WriteField(r, *run + 1, width, changed);
                         WriteField(r, at + 0x18, 8, last + std::uint64_t(d));
                       })}});
      }
    }
  }
}

// Other records an entry may name instead: another base's extension record, a record
// not in use, the base itself, record 0 and one beyond the table.
std::vector<std::uint64_t> OtherHolders(const DiskTable& table, std::uint64_t base) {
  std::vector<std::uint64_t> holders{base, 0, table.records.size() + 5};
  for (const auto& [n, raw] : table.records) {
    const std::uint64_t of = scan::testing::BaseReferenceOf(raw) & kNumberMask;
    if (of != 0 && of != base && InUse(table, n) && holders.size() < 5) holders.push_back(n);
  }
  for (std::uint64_t n = 24; n < table.records.size(); ++n)
    if (!InUse(table, n)) {
      holders.push_back(n);
      break;
    }
  return holders;
}

// For each entry of a list value (lying at `at` in bytes, `size` long): a mutation of
// its record number to each other holder, made by patch(entry offset, new number).
template <typename Patch>
void AddListEntries(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size,
                    const std::vector<std::uint64_t>& holders, Patch patch) {
  for (std::size_t entry = at; entry + 0x18 <= at + size && ReadField(bytes, entry + 4, 2) >= 0x18;
       entry += ReadField(bytes, entry + 4, 2)) {
    const std::uint64_t named = ReadField(bytes, entry + 0x10, 6);
    for (const std::uint64_t holder : holders)
      if (holder != named) patch(entry, holder);
  }
}

void AddListMutations(const std::string& image, const DiskTable& table, std::vector<AccountMutation>& out) {
  const std::uint64_t cluster = ClusterSize(image);
  for (const auto& [number, raw] : table.records) {
    const std::uint64_t n = number;  // captured below, which a structured binding cannot be
    const std::optional<std::vector<std::uint8_t>> record = FixedUpRecord(raw);
    if (!record || scan::testing::BaseReferenceOf(raw) != 0 || n == 0) continue;
    for (const std::size_t at : AttributesOf(*record)) {
      if (ReadField(*record, at, 4) != 0x20) continue;
      const std::vector<std::uint64_t> holders = OtherHolders(table, n);
      const std::string of = "record " + std::to_string(n) + "'s list entry ";
      if ((*record)[at + 8] == 0) {
        const std::size_t value = at + ReadField(*record, at + 0x14, 2);
        AddListEntries(*record, value, ReadField(*record, at + 0x10, 4), holders, [&](std::size_t entry, std::uint64_t holder) {
          std::vector<std::uint8_t> changed = *record;
          WriteField(changed, entry + 0x10, 6, holder);
          out.push_back({"list entry", of + std::to_string(entry - value) + " naming " + std::to_string(holder), n,
                         {RecordPatch(table, n, changed)}});
        });
        continue;
      }
      // A list of its own: its first run (a list this small lies in one).
      const std::size_t run = at + ReadField(*record, at + 0x20, 2);
      const unsigned lengthBytes = (*record)[run] & 0x0F, offsetBytes = (*record)[run] >> 4;
      const std::uint64_t lcn = ReadField(*record, run + 1 + lengthBytes, offsetBytes);
      const std::size_t size = ReadField(*record, at + 0x30, 8);
      const std::uint64_t place = lcn * cluster;
      const std::vector<std::uint8_t> list = ReadBytes(image, place, size);
      AddListEntries(list, 0, size, holders, [&](std::size_t entry, std::uint64_t holder) {
        std::vector<std::uint8_t> number(6);
        WriteField(number, 0, 6, holder);
        out.push_back({"list entry (clusters)", of + std::to_string(entry) + " naming " + std::to_string(holder), n,
                       {{place + entry + 0x10, number}}});
      });
    }
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FixedUpRecord(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> record = raw;
  if (record.size() < 0x30 || record[0] != 'F' || !platform::ApplyNtfsFixups(record) || (record[0x16] & 1) == 0)
    return std::nullopt;
  return record;
}

std::vector<std::size_t> AttributesOf(const std::vector<std::uint8_t>& record) {
  std::vector<std::size_t> found;
  for (std::size_t at = ReadField(record, 0x14, 2); at + 0x18 <= record.size();) {
    const std::uint64_t type = ReadField(record, at, 4), length = ReadField(record, at + 4, 4);
    if (type == 0xFFFFFFFF || length < 0x18 || at + length > record.size()) break;
    found.push_back(at);
    at += length;
  }
  return found;
}

ImagePatch RecordPatch(const DiskTable& table, std::uint64_t n, std::vector<std::uint8_t> fixedUp) {
  scan::testing::Protect(fixedUp);
  return {table.offsets[n], std::move(fixedUp)};
}

std::vector<AccountMutation> AllAccountMutations(const std::string& image, const DiskTable& table,
                                                 const std::vector<std::uint64_t>& bases) {
  std::vector<AccountMutation> all;
  AddRelations(table, bases, all);
  AddVcnRanges(table, all);
  AddListMutations(image, table, all);
  return all;
}

std::vector<ImagePatch> ApplyPatches(const std::string& image, const std::vector<ImagePatch>& patches) {
  std::vector<ImagePatch> before;
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  for (const ImagePatch& patch : patches) {
    ImagePatch old{patch.offset, std::vector<std::uint8_t>(patch.bytes.size())};
    file.seekg(std::streamoff(patch.offset));
    file.read(reinterpret_cast<char*>(old.bytes.data()), std::streamsize(old.bytes.size()));
    file.seekp(std::streamoff(patch.offset));
    file.write(reinterpret_cast<const char*>(patch.bytes.data()), std::streamsize(patch.bytes.size()));
    before.push_back(std::move(old));
  }
  // Undone last first, so that two patches of one place restore the first bytes.
  std::reverse(before.begin(), before.end());
  return before;
}

}  // namespace veltrum::testing
