// What a table pass must keep on damaged input: no entry lost without a count. An entry
// is a record that, read alone, is a base record in use with a name; it is lost when
// the store lacks its number. A lost entry whose folder the store still holds as a
// folder (or whose folder is the root) is a loss of its own: the count told must cover
// every such entry. Entries below a lost folder are what that folder held.
//
// Where the table's bitmap is at hand, the stronger property: every record it marks in
// use is shown or counted, one by one (SilentlyLostRecords).
//
// Header-only: the decoder's fuzz target compiles the engine's sources itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/NtfsVolume.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan::testing {

// A record of a table: its number and raw bytes.
using TableRecord = std::pair<std::uint64_t, std::vector<std::uint8_t>>;

// The base-record reference of a record (0 in a base record).
inline std::uint64_t BaseReferenceOf(const std::vector<std::uint8_t>& record) {
  std::uint64_t base = 0;
  for (int i = 7; i >= 0; --i) base = base << 8 | record[0x20 + i];
  return base;
}

// Whether a record is a base record by its base reference: it names none, or it is the
// table's own record 0, which is nobody's extension whatever it names.
inline bool IsBaseByReference(std::uint64_t recNo, const std::vector<std::uint8_t>& record) {
  return recNo == 0 || BaseReferenceOf(record) == 0;
}

// The records that are base records in use (signature, update sequence and flags sound).
inline std::set<std::uint64_t> BaseRecords(const std::vector<TableRecord>& records, bool fixedUp) {
  std::set<std::uint64_t> bases;
  for (const auto& [recNo, bytes] : records) {
    std::vector<std::uint8_t> copy = bytes;
    if (copy.size() >= 0x30 && std::memcmp(copy.data(), "FILE", 4) == 0 &&
        (fixedUp || platform::ApplyNtfsFixups(copy)) && (copy[0x16] & 1) != 0 && IsBaseByReference(recNo, copy))
      bases.insert(recNo);
  }
  return bases;
}

// The records that name an entry: number -> the number of its folder. A record whose
// base reference names no base record of the table is an entry of its own; one whose
// base record lies among the records not read (from unreadFrom to the table's end) is
// not known to be either. A number given to two records is left out (which of them a
// pass keeps is no entry's loss).
inline std::map<std::uint64_t, std::uint64_t> NamedRecords(const std::vector<TableRecord>& records, bool fixedUp,
                                                           std::uint64_t unreadFrom = UINT64_MAX,
                                                           std::uint64_t tableEnd = UINT64_MAX) {
  const std::set<std::uint64_t> bases = BaseRecords(records, fixedUp);
  std::map<std::uint64_t, std::uint64_t> named;
  std::set<std::uint64_t> seen, twice;
  TNTFS_FILES reader;
  THardLinkList links;
  TMFT_RECORD target{};
  for (const auto& [recNo, bytes] : records) {
    if (!seen.insert(recNo).second) twice.insert(recNo);
    if (bytes.size() < 0x30) continue;
    const std::uint64_t base = BaseReferenceOf(bytes);
    const std::uint64_t baseNumber = base & kRecordNumberMask;
    if (!IsBaseByReference(recNo, bytes) &&
        (bases.contains(baseNumber) || (baseNumber >= unreadFrom && baseNumber < tableEnd)))
      continue;  // an extension record, or not known to be none
    std::vector<std::uint8_t> copy = bytes;
    std::fill_n(copy.begin() + 0x20, 8, 0);  // outside every update-sequence stride end
    Internals(reader).FVolData.BytesPerFileRecordSegment = static_cast<std::uint32_t>(copy.size());
    if (reader.DecodeMFTRecord(copy, target, recNo, links, {.AlreadyFixedUp = fixedUp}) && target.Filename != nullptr)
      named[recNo] = target.ParentRec & kRecordNumberMask;
    links.FreeAll();
    FreeMFTRecordData(&target);
  }
  for (const std::uint64_t recNo : twice) named.erase(recNo);
  return named;
}

// The records a pass over a dump of these bytes reads, as it reads them: its whole
// records, as many as the pass decodes, fixed up as a dump's are (those its writer
// fetched one by one are fixed up already, with an update-sequence count of 0), a torn
// one with the signature NTFS gives it ("BAAD").
inline std::vector<TableRecord> RecordsOfDump(std::span<const std::uint8_t> dump, const TNTFS_FILES& engine) {
  const std::size_t size = Internals(engine).FVolData.BytesPerFileRecordSegment;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(engine.NumMFTRecords.load()), dump.size() / size);
  std::vector<TableRecord> records;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> record(dump.begin() + i * size, dump.begin() + (i + 1) * size);
    if (std::memcmp(record.data(), "FILE", 4) == 0 && !ApplyDumpedRecordFixups(record))
      std::memcpy(record.data(), "BAAD", 4);
    records.emplace_back(i, std::move(record));
  }
  return records;
}

// The records that name an entry among those a pass over a dump of these bytes read.
inline std::map<std::uint64_t, std::uint64_t> NamedRecordsOfDump(std::span<const std::uint8_t> dump,
                                                                 const TNTFS_FILES& engine) {
  const std::vector<TableRecord> records = RecordsOfDump(dump, engine);
  return NamedRecords(records, true, records.size(), static_cast<std::uint64_t>(engine.NumMFTRecords.load()));
}

// The entries a pass lost without noting it: a lost entry is noted when its own record
// is among the counted ones, or its folder's (a folder record that holds no folder,
// a record that is no folder), or when its folder is a lost entry that was noted, up a
// loop of folders too. damaged: the numbers the pass counted, sorted (after a whole pass,
// CountedRecords: a record its reconciliation left out is counted too).
inline std::set<std::uint64_t> UncountedLosses(const std::map<std::uint64_t, std::uint64_t>& named,
                                               const TNTFS_FILES& engine, const std::vector<std::uint64_t>& damaged) {
  constexpr std::uint64_t kRoot = 5;
  std::set<std::uint64_t> present;
  for (const PMFT_RECORD record : engine.FFileList) {
    if (record != nullptr) present.insert(record->RecNo);
  }
  const auto noted = [&](std::uint64_t n) { return std::binary_search(damaged.begin(), damaged.end(), n); };
  const auto lost = [&](std::uint64_t n) { return n != kRoot && named.contains(n) && !present.contains(n); };
  // Walks up from each lost entry through lost folders until a note is found; a walk
  // that meets itself went round a loop no member of which was noted.
  std::set<std::uint64_t> covered, uncounted;
  for (const auto& entry : named) {
    const std::uint64_t recNo = entry.first;
    if (!lost(recNo)) continue;
    std::vector<std::uint64_t> chain;
    bool found = false;
    for (std::uint64_t at = recNo;; at = named.at(at)) {
      if (covered.contains(at) || noted(at) || noted(named.at(at))) {
        found = true;
        break;
      }
      if (std::find(chain.begin(), chain.end(), at) != chain.end()) break;
      chain.push_back(at);
      if (!lost(named.at(at))) break;
    }
    for (const std::uint64_t n : chain) (found ? covered : uncounted).insert(n);
  }
  return uncounted;
}

// What the warnings of a pass count as left out: damaged records, records in use the
// reconciliation found left out, records of zeros that may have been in use, records
// that could not be read, and the records a cut dump lacks. Texts that count nothing add
// nothing.
inline std::uint64_t ToldLosses(const std::vector<std::string>& warnings) {
  static const std::regex counted(
      R"(^(\d+) (?:more )?records? (?:of the table (?:is|are) damaged|that the table marks in use|among the table's records in use))");
  static const std::regex unread(R"(^Could not read (\d+) records)");
  static const std::regex cut(R"(^the dump ends after (\d+) of (\d+) records)");
  std::uint64_t told = 0;
  for (const std::string& warning : warnings) {
    std::smatch m;
    if (std::regex_search(warning, m, counted) || std::regex_search(warning, m, unread)) {
      told += std::stoull(m[1]);
    } else if (std::regex_search(warning, m, cut)) {
      told += std::stoull(m[2]) - std::stoull(m[1]);
    }
  }
  return told;
}

// The records a pass counted, ascending: noted as damaged, left out by its
// reconciliation, or not read (and told so).
inline std::vector<std::uint64_t> CountedRecords(TNTFS_FILES& engine) {
  std::vector<std::uint64_t> counted = engine.DamagedRecords();
  counted.insert(counted.end(), engine.LeftOutRecords().begin(), engine.LeftOutRecords().end());
  for (const TRecordRange& unread : Internals(engine).FUnreadRecords)
    for (std::uint64_t n = unread.First; n < unread.First + unread.Count; ++n) counted.push_back(n);
  std::sort(counted.begin(), counted.end());
  return counted;
}

// What a dump's own records say is in use, as a bitmap (bit n of byte n / 8): a record
// whose header says so, one that reads as neither a record nor zeros (it may have been),
// and the system files 0 to 15, always in use. Another record marked unused there is, by
// the dump's own accounting, a deleted file. fixedUp: the records are fixed up already
// (RecordsOfDump), else as a volume holds them.
inline std::vector<std::uint8_t> HeaderInUseBitmap(const std::vector<TableRecord>& records, bool fixedUp = false) {
  std::vector<std::uint8_t> bitmap;
  for (const auto& [recNo, raw] : records) {
    if (raw.size() < 0x30) continue;
    std::vector<std::uint8_t> record = raw;
    const bool file = std::memcmp(record.data(), "FILE", 4) == 0;
    const bool inUse = file && (fixedUp || platform::ApplyNtfsFixups(record)) && (record[0x16] & 1) != 0;
    const bool zeros = std::memcmp(record.data(), "\0\0\0\0", 4) == 0;
    if (!inUse && (file || zeros) && recNo >= 16) continue;
    if (bitmap.size() <= recNo / 8) bitmap.resize(recNo / 8 + 1, 0);
    bitmap[recNo / 8] |= std::uint8_t(1u << (recNo % 8));
  }
  return bitmap;
}

// Whether nothing the store shows is larger than a volume of `capacity` bytes: no
// allocated size, and not all of them together.
inline bool SizesFitTheVolume(const TNTFS_FILES& engine, std::uint64_t capacity) {
  std::uint64_t total = 0;
  for (const PMFT_RECORD r : engine.FFileList) {
    if (r == nullptr) continue;
    if (r->AllocSize > capacity) return false;
    if (!r->DoNotCountFlag && __builtin_add_overflow(total, std::uint64_t(r->AllocSize), &total)) return false;
  }
  return total <= capacity;
}

// The names a record's $FILE_NAME attributes give (short DOS names left out), read
// from its fixed-up bytes by a walk of its own.
inline std::vector<std::u16string> NamesOfRecord(std::span<const std::uint8_t> record) {
  const auto get = [&](std::size_t at, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width && at + i < record.size(); ++i) value |= std::uint64_t(record[at + i]) << (8 * i);
    return value;
  };
  std::vector<std::u16string> names;
  for (std::size_t at = get(0x14, 2); at + 0x18 <= record.size();) {
    const std::uint64_t type = get(at, 4), length = get(at + 4, 4);
    if (type == 0xFFFFFFFF || length < 0x18 || at + length > record.size()) break;
    const std::size_t value = at + get(at + 0x14, 2);
    if (type == 0x30 && record[at + 8] == 0 && value + 0x42 <= at + length && record[value + 0x41] != 2) {
      std::u16string name;
      for (std::size_t i = 0; i < record[value + 0x40] && value + 0x44 + 2 * i <= at + length; ++i)
        name.push_back(char16_t(get(value + 0x42 + 2 * i, 2)));
      names.push_back(name);
    }
    at += length;
  }
  return names;
}

// The records the table's bitmap marks in use (bit n of byte n / 8) that the store does
// not show and the pass did not count: each a loss without a word. Shown: an entry holds
// its number; or it names a base record (an extension record) whose number an entry
// holds, and each of its names is a name of some entry of the store; or it is one of the
// reserved records 11 to 23, which may hold no file (the system files 0 to 10 always
// have a name). The reserved records 16 to 23 count as in use only when their header
// says so; those after the end of a dump whose cut is told count as counted. records:
// the table's records by number, as on disk, or fixed up already (alreadyFixedUp:
// RecordsOfDump).
inline std::set<std::uint64_t> SilentlyLostRecords(TNTFS_FILES& engine, const std::vector<TableRecord>& records,
                                                   const std::vector<std::uint8_t>& bitmap,
                                                   bool alreadyFixedUp = false) {
  std::set<std::uint64_t> numbers;
  std::set<std::u16string> names;
  for (const PMFT_RECORD entry : engine.FFileList) {
    if (entry == nullptr) continue;
    numbers.insert(entry->RecNo);
    names.insert(std::u16string(RecordName(*entry)));
  }
  const std::vector<std::uint64_t> counted = CountedRecords(engine);
  // The records after the end of a cut dump are counted by the warning that tells it.
  const bool cutTold = std::any_of(engine.Warnings.begin(), engine.Warnings.end(), [](const platform::TMessageText& w) {
    return w.English().rfind("the dump ends after ", 0) == 0;
  });
  const std::uint64_t read = static_cast<std::uint64_t>(engine.NumMFTRecords.load());
  std::set<std::uint64_t> lost;
  for (const auto& [recNo, raw] : records) {
    if (recNo / 8 >= bitmap.size() || !((bitmap[recNo / 8] >> (recNo % 8)) & 1)) continue;
    if (cutTold && recNo >= read) continue;
    std::vector<std::uint8_t> fixedUp = raw;
    const bool sound = fixedUp.size() >= 0x30 && std::memcmp(fixedUp.data(), "FILE", 4) == 0 &&
                       (alreadyFixedUp || platform::ApplyNtfsFixups(fixedUp)) && (fixedUp[0x16] & 1) != 0;
    if (recNo >= 16 && recNo < 24 && !sound) continue;
    if (std::binary_search(counted.begin(), counted.end(), recNo) || numbers.contains(recNo)) continue;
    if (sound && recNo >= 11 && recNo < 24) continue;
    // An extension record may name record 0, the table's own, as its base.
    const bool extension = sound && !IsBaseByReference(recNo, fixedUp);
    const std::vector<std::u16string> held = sound ? NamesOfRecord(fixedUp) : std::vector<std::u16string>{};
    const bool namesShown = std::all_of(held.begin(), held.end(), [&](const auto& n) { return names.contains(n); });
    if (extension && numbers.contains(BaseReferenceOf(fixedUp) & kRecordNumberMask) && namesShown) continue;
    lost.insert(recNo);
  }
  return lost;
}

}  // namespace veltrum::scan::testing
