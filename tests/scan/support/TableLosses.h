// What a table pass must keep on damaged input: no entry lost without a count. An entry
// is a record that, read alone, is a base record in use with a name; it is lost when
// the store lacks its number. A lost entry whose folder the store still holds as a
// folder (or whose folder is the root) is a loss of its own: the count told must cover
// every such entry. Entries below a lost folder are what that folder held.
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

// The records that are base records in use (signature, update sequence and flags sound).
inline std::set<std::uint64_t> BaseRecords(const std::vector<TableRecord>& records, bool fixedUp) {
  std::set<std::uint64_t> bases;
  for (const auto& [recNo, bytes] : records) {
    std::vector<std::uint8_t> copy = bytes;
    if (copy.size() >= 0x30 && std::memcmp(copy.data(), "FILE", 4) == 0 &&
        (fixedUp || platform::ApplyNtfsFixups(copy)) && (copy[0x16] & 1) != 0 && BaseReferenceOf(copy) == 0)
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
    if (base != 0 && (bases.contains(baseNumber) || (baseNumber >= unreadFrom && baseNumber < tableEnd)))
      continue;  // an extension record, or not known to be none
    std::vector<std::uint8_t> copy = bytes;
    std::fill_n(copy.begin() + 0x20, 8, 0);  // outside every update-sequence stride end
    Internals(reader).FVolData.BytesPerFileRecordSegment = static_cast<std::uint32_t>(copy.size());
    if (reader.DecodeMFTRecord(copy, target, recNo, links, false, false, fixedUp) && target.Filename != nullptr)
      named[recNo] = target.ParentRec & kRecordNumberMask;
    links.FreeAll();
    FreeMFTRecordData(&target);
  }
  for (const std::uint64_t recNo : twice) named.erase(recNo);
  return named;
}

// The records a pass over a dump of these bytes reads: its whole records, as many as
// the pass decodes.
inline std::vector<TableRecord> RecordsOfDump(std::span<const std::uint8_t> dump, const TNTFS_FILES& engine) {
  const std::size_t size = Internals(engine).FVolData.BytesPerFileRecordSegment;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(engine.NumMFTRecords.load()), dump.size() / size);
  std::vector<TableRecord> records;
  for (std::size_t i = 0; i < count; ++i) records.emplace_back(i, std::vector<std::uint8_t>(dump.begin() + i * size, dump.begin() + (i + 1) * size));
  return records;
}

// The records that name an entry among those a pass over a dump of these bytes read.
inline std::map<std::uint64_t, std::uint64_t> NamedRecordsOfDump(std::span<const std::uint8_t> dump,
                                                                 const TNTFS_FILES& engine) {
  const std::vector<TableRecord> records = RecordsOfDump(dump, engine);
  return NamedRecords(records, false, records.size(), static_cast<std::uint64_t>(engine.NumMFTRecords.load()));
}

// The entries a pass lost without noting it: a lost entry is noted when its own record
// is among the damaged ones, or its folder's (a folder record that holds no folder,
// a record that is no folder), or when its folder is a lost entry that was noted, up a
// loop of folders too. damaged: the numbers the pass noted, sorted.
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

// What the warnings of a pass count as left out: damaged records, records that could
// not be read, and the records a cut dump lacks. Texts that count nothing add nothing.
inline std::uint64_t ToldLosses(const std::vector<std::string>& warnings) {
  static const std::regex damaged(R"(^(\d+) records? of the table (?:is|are) damaged)");
  static const std::regex unread(R"(^Could not read (\d+) records)");
  static const std::regex cut(R"(^the dump ends after (\d+) of (\d+) records)");
  std::uint64_t told = 0;
  for (const std::string& warning : warnings) {
    std::smatch m;
    if (std::regex_search(warning, m, damaged) || std::regex_search(warning, m, unread)) {
      told += std::stoull(m[1]);
    } else if (std::regex_search(warning, m, cut)) {
      told += std::stoull(m[2]) - std::stoull(m[1]);
    }
  }
  return told;
}

}  // namespace veltrum::scan::testing
