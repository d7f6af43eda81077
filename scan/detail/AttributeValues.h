// What the attributes of one table record say, taken into the record being decoded:
// standard information (dates, attributes), data (sizes, allocation, the segments of a
// stream), a resident attribute list, and whether an index root is a folder's. Names
// have their own home (RecordNames.h). Pure: the engine decides what a record is; these
// read what its bytes say, refusing whatever lies outside the record or its attribute.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scan/HardLinkList.h"
#include "scan/MftRecord.h"
#include "scan/detail/RecordAccounts.h"
#include "scan/detail/RecordBytes.h"

namespace veltrum::scan::detail {

// Reads attribute-list entries between start and end. An entry too short to hold its
// own fields (a length of 0 among them) ends the list.
TAttribArray DecodeAttributeList(const RecordBytes& bytes, std::uint64_t start, std::uint64_t end);

// Each of from's three dates that is set (above 0) goes to to.
void TakeDatesAboveZero(TMFT_RECORD& to, const TMFT_RECORD& from);

// What the data runs are counted against, and whether they are kept. mayContinue: the
// record's streams may continue in other records (it has an attribute list, or is an
// extension record), so a first segment may map less than its stream has allocated.
// tableClusters: the table's own clusters (sorted, apart), which no stream but the
// table's may place; nil when not known.
struct RunSettings {
  std::uint64_t totalClusters = 0;
  std::uint64_t clusterSize = 0;
  bool keepRuns = false;
  bool mayContinue = false;
  const std::vector<TClusterRange>* tableClusters = nullptr;
};

struct DataResult {
  bool decodedRuns = false;       // non-resident data was decoded
  bool unnamedStart = false;      // the start of the unnamed stream (its size is here)
  // What is wrong with the attribute (nullptr when sound), and whether its size and
  // allocation were used all the same.
  bool usedAllTheSame = false;
  const char* damage = nullptr;
  // A sound non-resident segment: its stream and its range (Base left to the caller).
  std::optional<TStreamSegment> segment;
};

// $DATA: the unnamed stream gives the file's size; a non-resident stream adds its
// clusters to the allocation. The further names take what the record has so far. A
// resident value must lie inside its attribute; a non-resident segment must agree with
// its runs (the volume bounds every run, the runs map exactly the segment's clusters,
// and the start of a stream has allocated what its runs map, more only when the stream
// continues in other records, holds no more bytes than that, and no more valid bytes
// than it holds): what disagrees comes from damage, and neither its size nor its
// clusters are used, but for runs that cannot be read (malformed, outside the volume, or
// mapping other clusters than the header says) beside a header whose sizes hold
// together: the figures the header states are the stream's. Only a sparse or compressed stream leaves clusters without a place:
// in any other such a run is damage too, but the segment's figures are used, allocating
// every cluster it maps, as its attribute states (what its runs place, where its header
// has a sparse stream's form or its holes would not fit the volume); so they are for a
// run placed among the table's own clusters, and for a header marked compressed in a
// unit other than compression's or marked sparse or compressed without room for the
// clusters it places.
DataResult TakeData(const RecordBytes& bytes, const AttributeView& attribute, const RunSettings& settings,
                    TMFT_RECORD& target, const THardLinkList& links);

// Whether a $DATA attribute starts the unnamed stream (resident, or the segment from its
// first cluster): a record holds that once.
bool StartsUnnamedData(const RecordBytes& bytes, const AttributeView& attribute);

// Why a non-resident attribute list cannot be read as its header describes it: its runs
// are malformed, leave the volume, or leave clusters without a place, or its sizes
// disagree with its runs (nil when it can be). A list is one segment of its own.
const char* NonResidentListDamage(const RecordBytes& bytes, const AttributeView& attribute,
                                  const RunSettings& settings);

// The three times a record shows, as FILETIMEs: creation, modification, access.
struct RecordTimes {
  std::uint64_t created = 0;
  std::uint64_t modified = 0;
  std::uint64_t accessed = 0;
};
bool AnyUnset(const RecordTimes& times);

// $STANDARD_INFORMATION: the three dates and the attributes. Returns its times, none
// when the value is too short to hold them.
std::optional<RecordTimes> TakeStandardInformation(const RecordBytes& bytes, const AttributeView& attribute,
                                                   TMFT_RECORD& target);

// A time the standard information leaves at 0 (some writers never set those of the
// table's own record) is taken from the file name, which keeps the file's times as they
// were when the name was made.
void TakeUnsetTimesFromName(const RecordBytes& bytes, const AttributeView& attribute, RecordTimes& standard,
                            TMFT_RECORD& target);

// $ATTRIBUTE_LIST: only a resident list is read here; a non-resident one lies elsewhere
// on the disk. False: a resident list whose value does not lie inside its attribute.
bool TakeAttributeList(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target);

// Whether a record holds a standard information attribute; walks the attributes alone
// (only records that name a base record are asked).
bool HoldsStandardInformation(const RecordBytes& bytes);

// Whether an index root is a folder's index of file names ("$I30"); other index roots
// belong to view indexes ($Secure, $Quota, ...).
bool IsFolderIndex(const RecordBytes& bytes, const AttributeView& attribute);

}  // namespace veltrum::scan::detail
