// Decoding raw file records: fix-ups, names, sizes, runs, dates, attribute lists,
// further names, extension records, and damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

using namespace veltrum::scan::testing;

class Decoder : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultUpcaseTable(); }
  void TearDown() override {
    links.FreeAll();
    FreeMFTRecordData(&target);
  }
  // The record read at recNo (NumberedAt).
  bool Decode(std::vector<std::uint8_t> raw, std::uint64_t recNo = 40, TRecordDecodeOptions options = {}) {
    bytes = NumberedAt(std::move(raw), recNo);
    links.FreeAll();  // copies of the previous record (the decoder only forgets them)
    FreeMFTRecordData(&target);  // likewise its name
    return engine->DecodeMFTRecord(bytes, target, recNo, links, options);
  }
  std::unique_ptr<TNTFS_FILES> engine = MakeTableEngine();
  std::vector<std::uint8_t> bytes;
  THardLinkList links;
  TMFT_RECORD target{};
};

TEST_F(Decoder, RefusesRecordsThatAreNotInUseOrNotRecords) {
  EXPECT_FALSE(Decode(std::vector<std::uint8_t>(1024, 0)));
  std::vector<std::uint8_t> other = RecordBuilder().InUse().FileName(FileReference(5), u"x").Build();
  other[0] = 'B';
  EXPECT_FALSE(Decode(other));
  EXPECT_FALSE(Decode(RecordBuilder().FileName(FileReference(5), u"x").Build()));  // not in use
  EXPECT_FALSE(Decode(std::vector<std::uint8_t>{'F', 'I', 'L', 'E'}));             // shorter than a header
  EXPECT_TRUE(Decode(RecordBuilder().InUse().FileName(FileReference(5), u"x").Build()));
  EXPECT_EQ(RecordName(target), u"x");
  EXPECT_EQ(FieldValue(target.ParentRec), 5u);
  EXPECT_EQ(FieldValue(target.RecNo), 40u);
  EXPECT_EQ(FieldValue(target.FileRecFlags), 1);
}

TEST_F(Decoder, FixupsRestoreEveryStrideTail) {
  for (const std::size_t size : {std::size_t{1024}, std::size_t{4096}}) {
    // Resident data long enough to cover stride ends, so their real bytes matter.
    RecordBuilder builder(size);
    builder.InUse().RecordNumber(40).FileName(FileReference(5), u"data.bin")
        .ResidentData(static_cast<std::uint32_t>(size - 300));
    const std::vector<std::uint8_t> onDisk = builder.Build();
    EXPECT_EQ(Get16(onDisk, 6), size / 512 + 1);
    ASSERT_TRUE(Decode(onDisk)) << size;
    EXPECT_EQ(bytes, builder.BuildFixedUp()) << size;  // every tail restored in place
    EXPECT_EQ(FieldValue(target.FileSize), size - 300);
  }
}

TEST_F(Decoder, TornOrImplausibleUpdateSequencesDropTheRecord) {
  const RecordBuilder builder = RecordBuilder(4096).InUse().FileName(FileReference(5), u"f");
  std::vector<std::uint8_t> torn = builder.Build();
  torn[3 * 512 - 2] ^= 0xFF;  // the fourth stride was not written with the others
  EXPECT_FALSE(Decode(torn));
  std::vector<std::uint8_t> outside = builder.Build();
  Put16(outside, 4, 4090);  // the array would run past the record
  EXPECT_FALSE(Decode(outside));
  // A record the direct request returned is fixed up already: decoding it as raw finds
  // no sequence number at the tails, and with its state carried along it decodes.
  EXPECT_FALSE(Decode(builder.BuildFixedUp()));
  EXPECT_TRUE(Decode(builder.BuildFixedUp(), 40, {.AlreadyFixedUp = true}));
  // A count of 0 protects no stride: read from a volume, the record is torn, whether its
  // tails hold the sequence number or the words it saved (the fix-up state the pass
  // carries is not the disk's to give).
  for (std::vector<std::uint8_t> countZero : {builder.Build(), builder.BuildFixedUp()}) {
    Put16(countZero, 6, 0);
    EXPECT_FALSE(Decode(countZero));
  }
}

TEST_F(Decoder, MappingPairs) {
  struct Case {
    std::vector<std::uint8_t> pairs;
    std::int32_t runs;
    std::uint32_t clusters;
    std::vector<TDATA_RUN> kept;
  };
  const Case cases[] = {
      // 32 clusters at logical cluster 4096.
      {{0x31, 0x20, 0x00, 0x10, 0x00, 0x00}, 1, 32, {{32, 4096, false}}},
      // A second run whose one offset byte 0xF0 moves 16 clusters back.
      {{0x31, 0x20, 0x00, 0x10, 0x00, 0x11, 0x08, 0xF0, 0x00}, 2, 40, {{32, 4096, false}, {8, -16, true}}},
      // A sparse run is counted but holds no clusters.
      {{0x11, 0x04, 0x10, 0x01, 0x06, 0x11, 0x02, 0x08, 0x00}, 3, 6, {{4, 16, false}, {6, 0, true}, {2, 8, true}}},
      // A first run with a negative position holds no clusters.
      {{0x11, 0x04, 0x80, 0x00}, 1, 0, {{4, -128, false}}},
      // Eight length and offset bytes.
      {{0x88, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x00}, 1, 1, {{1, 5, false}}},
      // More than eight is no pair: the list is damaged, and the clusters its header
      // states count.
      {{0x88, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x91, 1, 1, 0x00}, 1, 1, {{1, 5, false}}},
      // A run of no clusters likewise, where the header states none.
      {{0x11, 0x00, 0x10, 0x00}, 0, 0, {}},
      // No runs at all.
      {{0x00}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    const std::size_t at = &c - cases;
    ASSERT_TRUE(Decode(RecordBuilder().InUse().FileName(FileReference(5), u"f").NonResidentDataRaw(1, c.pairs).Build(),
                       40, {.KeepRuns = true}))
        << at;
    EXPECT_EQ(FieldValue(target.NumDataRuns), c.runs) << at;
    EXPECT_EQ(FieldValue(target.TotDataRunClusters), c.clusters) << at;
    EXPECT_EQ(FieldValue(target.AllocSize), c.clusters * 4096ull) << at;
    std::vector<TDATA_RUN> kept;
    if (target.DataRuns) kept = *target.DataRuns;
    ASSERT_EQ(kept.size(), c.kept.size()) << at;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(FieldValue(kept[i].RunLength), FieldValue(c.kept[i].RunLength)) << at << "/" << i;
      EXPECT_EQ(FieldValue(kept[i].Offset), FieldValue(c.kept[i].Offset)) << at << "/" << i;
      EXPECT_EQ(FieldValue(kept[i].IsOffset), FieldValue(c.kept[i].IsOffset)) << at << "/" << i;
    }
  }
  // Without keep-runs only the counts are made.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().NonResidentData(5000, {{2, 100}}).Build()));
  EXPECT_EQ(FieldValue(target.DataRuns), nullptr);
  EXPECT_EQ(FieldValue(target.NumDataRuns), 1);
}

TEST_F(Decoder, RunListsThatLeaveTheVolumeAreNotFollowed) {
  Internals(*engine).FVolData.TotalClusters = 1000;
  // A run past the volume's end: the record is damaged, the runs from it on are not
  // followed (those before it are kept for reading the table), and the figures are the
  // ones its header states, which fit the volume.
  const std::uint64_t time = FileTime(2024, 1, 2);
  ASSERT_TRUE(Decode(RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
                         .NonResidentData(1, {{10, 100}, {20, 990}, {5, 200}}).Build(), 40, {.KeepRuns = true}));
  EXPECT_EQ(FieldValue(target.AllocSize), 35u * 4096);
  EXPECT_EQ(FieldValue(target.FileSize), 1u);
  EXPECT_EQ(FieldValue(target.NumDataRuns), 1);
  ASSERT_NE(FieldValue(target.DataRuns), nullptr);
  EXPECT_EQ(FieldValue(target.DataRuns)->size(), 1u);
  EXPECT_EQ(engine->DamagedRecords(), std::vector<std::uint64_t>{40});
  // A header that states more than the volume holds states nothing.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().NonResidentData(1, {{0xFFFFFFFFull, 1}}).Build(), 40));
  EXPECT_EQ(FieldValue(target.AllocSize), 0u);
  ASSERT_TRUE(Decode(RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
                         .NonResidentData(1, {{10, 990}}).Build(), 41));
  EXPECT_EQ(FieldValue(target.TotDataRunClusters), 10u);  // ends exactly at the volume's end
  EXPECT_EQ(engine->DamagedRecords(), std::vector<std::uint64_t>{40});
}

TEST_F(Decoder, SizesOfStreams) {
  // Resident data of 300 bytes: no allocation.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().FileName(FileReference(5), u"s").ResidentData(300).Build()));
  EXPECT_EQ(FieldValue(target.FileSize), 300u);
  EXPECT_EQ(FieldValue(target.AllocSize), 0u);
  // Named and unnamed non-resident streams: size of the unnamed, allocation of both.
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .FileName(FileReference(5), u"s")
                         .NonResidentData(40000, {{10, 500}})
                         .NonResidentData(9000, {{3, 900}}, u"stream")
                         .Build()));
  EXPECT_EQ(FieldValue(target.FileSize), 40000u);
  EXPECT_EQ(FieldValue(target.AllocSize), 13u * 4096);
  // A resident named stream is ignored.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().ResidentData(20).ResidentData(70, u"alt").Build()));
  EXPECT_EQ(FieldValue(target.FileSize), 20u);
  // Sizes are 64 bits: a sparse run of 2^50 clusters holds 2^62 bytes, none of them
  // allocated; allocations are 64 bits too.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().NonResidentData(std::uint64_t(1) << 62, {{std::uint64_t(1) << 50, std::nullopt}}).Build()));
  EXPECT_EQ(FieldValue(target.FileSize), std::uint64_t(1) << 62);
  EXPECT_EQ(FieldValue(target.AllocSize), 0u);
  ASSERT_TRUE(Decode(RecordBuilder().InUse().NonResidentData(5, {{0x10000000, 1}}).Build()));
  EXPECT_EQ(FieldValue(target.AllocSize), 0x10000000ull * 4096);
}

// A stream marked compressed states its compression unit, and one marked sparse or
// compressed holds the clusters it places in one header field more: a header marked so
// without them is damaged; the stream's figures are the ones it states.
TEST_F(Decoder, StreamsMarkedSparseOrCompressedHaveTheirForm) {
  const auto withHole = [] {  // built as its writer lays a sparse stream out
    return RecordBuilder().InUse().StandardInformation(1, 1, 1, 0x20).FileName(FileReference(5), u"s")
        .NonResidentData(5 * 4096, {{2, 100}, {3, std::nullopt}}).BuildFixedUp();
  };
  const auto plain = [] {
    return RecordBuilder().InUse().StandardInformation(1, 1, 1, 0x20).FileName(FileReference(5), u"s")
        .NonResidentData(5 * 4096, {{5, 100}}).BuildFixedUp();
  };
  const auto marked = [](std::vector<std::uint8_t> record, std::uint16_t flags, std::uint8_t unit) {
    const std::size_t data = FindAttribute(record, kDataType).value();
    Put16(record, data + 0x0C, flags);
    record[data + 0x22] = unit;
    return record;
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> record;
    std::uint64_t allocated;
    bool damaged;
  } cases[] = {
      {"sparse", withHole(), 2 * 4096, false},
      {"compressed in units of 16 clusters", marked(withHole(), 0x0001, 4), 2 * 4096, false},
      {"sparse and compressed", marked(withHole(), 0x8001, 4), 2 * 4096, false},
      {"compressed without a compression unit", marked(withHole(), 0x0001, 0), 2 * 4096, true},
      {"sparse without room for the clusters it places", marked(plain(), 0x8000, 0), 5 * 4096, true},
      {"compressed without room for the clusters it places", marked(plain(), 0x0001, 4), 5 * 4096, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine = MakeTableEngine();
    ASSERT_TRUE(Decode(c.record, 40, {.AlreadyFixedUp = true}));
    EXPECT_EQ(FieldValue(target.FileSize), 5u * 4096);
    EXPECT_EQ(FieldValue(target.AllocSize), c.allocated);
    EXPECT_EQ(engine->DamagedRecords(), c.damaged ? std::vector<std::uint64_t>{40} : std::vector<std::uint64_t>{});
  }
}

TEST_F(Decoder, DatesAndAttributes) {
  const std::uint64_t created = FileTime(2020, 1, 2, 12, 0, 0);
  const std::uint64_t modified = FileTime(2021, 6, 30, 6, 0, 0, 500) + 9999;  // sub-millisecond part dropped
  ASSERT_TRUE(Decode(RecordBuilder().InUse().StandardInformation(created, modified, 0, 0x26).Build()));
  EXPECT_DOUBLE_EQ(FieldValue(target.CreatedDate), 43832.5);
  EXPECT_DOUBLE_EQ(FieldValue(target.ModifiedDate), 44377.25 + 0.5 / 86400);
  EXPECT_DOUBLE_EQ(FieldValue(target.LastAccessDate), -109205.0);  // FILETIME 0 is 1601-01-01
  EXPECT_EQ(FieldValue(target.DOSAttrib), 0x26u);
  EXPECT_DOUBLE_EQ(TNTFS_FILES::NTFSTimeToDate(1ull << 63), -109205.0);
  EXPECT_DOUBLE_EQ(TNTFS_FILES::NTFSTimeToDate(~0ull), -109205.0);
  EXPECT_DOUBLE_EQ(TNTFS_FILES::NTFSTimeToDate(FileTime(1899, 12, 30)), 0.0);
  // Before 1899-12-30 the time of day lies below the day.
  EXPECT_DOUBLE_EQ(TNTFS_FILES::NTFSTimeToDate(FileTime(1899, 12, 29, 6)), -1.25);
}

TEST_F(Decoder, NamesAndFurtherNames) {
  // A DOS alias is no further name, whichever comes first.
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .KeepOrder()
                         .FileName(FileReference(40), u"LONGNA~1.TXT", kDosNamespace)
                         .FileName(FileReference(40), u"Long name.txt", kWin32Namespace)
                         .Build()));
  EXPECT_EQ(RecordName(target), u"Long name.txt");
  EXPECT_TRUE(links.Empty());
  // Names that differ only in case are two names (the POSIX namespace holds them).
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .FileName(FileReference(40), u"same.txt", kWin32Namespace)
                         .FileName(FileReference(40), u"SAME.TXT", kPosixNamespace)
                         .Build()));
  ASSERT_EQ(links.Count(), 1u);
  EXPECT_EQ(RecordName(*links.Items()[0].Copy), u"SAME.TXT");
  // Names in folders 40 and 41: the record keeps the first, one copy for the second,
  // with the record's sizes and dates.
  const std::uint64_t modified = FileTime(2022, 3, 4);
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .StandardInformation(modified, modified, modified, 0x20)
                         .FileName(FileReference(40, 3), u"a.txt")
                         .FileName(FileReference(41, 3), u"a.txt")
                         .NonResidentData(8192, {{2, 77}})
                         .Build()));
  EXPECT_EQ(FieldValue(target.ParentRec), 40u);
  EXPECT_EQ(RecordName(target), u"a.txt");
  ASSERT_EQ(links.Count(), 1u);
  const TMFT_RECORD& copy = *links.Items()[0].Copy;
  EXPECT_EQ(FieldValue(copy.ParentRec), 41u);
  EXPECT_EQ(RecordName(copy), u"a.txt");
  EXPECT_NE(FieldValue(copy.Filename), FieldValue(target.Filename));
  EXPECT_TRUE(FieldValue(copy.DoNotCountFlag));
  EXPECT_FALSE(FieldValue(target.DoNotCountFlag));
  EXPECT_EQ(FieldValue(copy.FileSize), 8192u);
  EXPECT_EQ(FieldValue(copy.AllocSize), 8192u);
  EXPECT_DOUBLE_EQ(FieldValue(copy.ModifiedDate), FieldValue(target.ModifiedDate));
  // Three names in one folder and a repeat of one of them: a copy for each further name.
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .FileName(FileReference(40), u"one")
                         .FileName(FileReference(40), u"two")
                         .FileName(FileReference(40), u"TWO", kPosixNamespace)
                         .FileName(FileReference(40), u"two")
                         .Build()));
  ASSERT_EQ(links.Count(), 2u);
  EXPECT_EQ(RecordName(*links.Items()[0].Copy), u"two");
  EXPECT_EQ(RecordName(*links.Items()[1].Copy), u"TWO");
  links.FreeAll();
}

TEST_F(Decoder, AttributeLists) {
  ASSERT_TRUE(Decode(RecordBuilder()
                         .InUse()
                         .AttributeList({{0x10, FileReference(40)}, {0x30, FileReference(40)}, {0x80, FileReference(93, 2)}})
                         .FileName(FileReference(5), u"big")
                         .Build()));
  EXPECT_EQ(FieldValue(target.NumAttrib), 3);
  ASSERT_NE(FieldValue(target.AttribList), nullptr);
  EXPECT_EQ(FieldValue((*target.AttribList)[2].AttribType), 0x80u);
  EXPECT_EQ(FieldValue((*target.AttribList)[2].FileRef), FileReference(93, 2));
  EXPECT_TRUE(FieldValue(target.IndexMe));  // its data lies in another record
  // A list whose data lies in the record itself does not mark it.
  ASSERT_TRUE(Decode(RecordBuilder().InUse().AttributeList({{0x80, FileReference(40)}}).Build()));
  EXPECT_FALSE(FieldValue(target.IndexMe));
}

// A record's header accounts for the record: the size it has, the bytes of it in use
// (all its attributes take), and, where the header has room for it, its own number.
// One that disagrees is damaged, and read as far as it can be.
TEST_F(Decoder, HeadersThatDisagreeWithTheirRecordAreDamage) {
  const std::vector<std::uint8_t> sound =
      RecordBuilder().InUse().RecordNumber(40).StandardInformation(1, 1, 1, 0x20).FileName(FileReference(5), u"file.txt")
          .ResidentData(10).BuildFixedUp();
  const std::uint32_t inUse = Get32(sound, 0x18);
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> edit;
    bool damaged;
  } cases[] = {
      {"a sound header", [](auto&) {}, false},
      {"another size than the table's records", [](auto& r) { Put32(r, 0x1C, 4096); }, true},
      {"more bytes in use than the record holds", [](auto& r) { Put32(r, 0x18, 0x1000); }, true},
      {"fewer bytes in use than its attributes take", [&](auto& r) { Put32(r, 0x18, inUse - 8); }, true},
      {"another record's number", [](auto& r) { Put32(r, 0x2C, 41); }, true},
      // An older header's update-sequence array begins where the number would lie.
      {"an older header without room for its number",
       [](auto& r) {
         Put16(r, 0x04, 0x2A);
         Put32(r, 0x2C, 0xABCD);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine = MakeTableEngine();
    std::vector<std::uint8_t> record = sound;
    c.edit(record);
    ASSERT_TRUE(Decode(record, 40, {.AlreadyFixedUp = true}));
    EXPECT_EQ(RecordName(target), u"file.txt");
    EXPECT_EQ(engine->DamagedRecords(), c.damaged ? std::vector<std::uint64_t>{40} : std::vector<std::uint64_t>{});
  }
}

TEST_F(Decoder, DamagedAttributesEndTheWalkSafely) {
  const RecordBuilder sound = RecordBuilder()
                                  .InUse()
                                  .AttributeList({{0x80, FileReference(90)}, {0x80, FileReference(91)}})
                                  .FileName(FileReference(5), u"name.txt")
                                  .ResidentData(10);
  const std::vector<std::uint8_t> base = sound.BuildFixedUp();
  const std::size_t list = *FindAttribute(base, kAttributeListType);
  const std::size_t name = *FindAttribute(base, kFileNameType);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::function<void(const TMFT_RECORD&)> check;
  };
  const Case cases[] = {
      {"attribute length 0", [&](auto& r) { Put32(r, name + 4, 0); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.Filename), nullptr); EXPECT_EQ(FieldValue(t.NumAttrib), 2); }},
      {"attribute length past the end", [&](auto& r) { Put32(r, name + 4, 5000); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.Filename), nullptr); }},
      {"attribute length below a header", [&](auto& r) { Put32(r, list + 4, 8); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.NumAttrib), 0); }},
      {"first attribute beyond the record", [&](auto& r) { Put16(r, 0x14, 0xFFF0); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.Filename), nullptr); }},
      {"name longer than its value", [&](auto& r) { r[name + 0x18 + 0x40] = 200; },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.Filename), nullptr); EXPECT_EQ(FieldValue(t.FileSize), 10u); }},
      {"value offset outside the attribute", [&](auto& r) { Put16(r, name + 0x14, 0x7000); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.Filename), nullptr); }},
      {"zero-length list entry", [&](auto& r) { Put16(r, list + 0x18 + 4, 0); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.NumAttrib), 0); }},
      {"second list entry length 0", [&](auto& r) { Put16(r, list + 0x18 + 0x20 + 4, 0); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.NumAttrib), 1); }},
      {"list entry longer than the list", [&](auto& r) { Put16(r, list + 0x18 + 4, 0xFFF8); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.NumAttrib), 1); }},
      {"list value length past the attribute", [&](auto& r) { Put32(r, list + 0x10, 0x10000); },
       [](const TMFT_RECORD& t) { EXPECT_EQ(FieldValue(t.NumAttrib), 0); EXPECT_EQ(RecordName(t), u"name.txt"); }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = base;
    c.damage(damaged);
    // Decoded fixed up, so the damage is exactly what the decoder sees.
    Decode(damaged, 40, {.AlreadyFixedUp = true});
    SCOPED_TRACE(c.what);
    c.check(target);
  }
}

// A name attribute that cannot be read loses a name of the file: the record is counted
// damaged, so that the loss is told.
TEST_F(Decoder, NamesThatCannotBeReadAreDamage) {
  const std::vector<std::uint8_t> base =
      RecordBuilder().InUse().FileName(FileReference(5), u"name.txt").ResidentData(10).BuildFixedUp();
  const std::size_t name = *FindAttribute(base, kFileNameType);
  const std::size_t value = name + 0x18;
  const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
      {"a name of no characters", [&](auto& r) { r[value + 0x40] = 0; }},
      {"a name longer than its value", [&](auto& r) { r[value + 0x40] = 200; }},
      {"a value too short for a name", [&](auto& r) { Put32(r, name + 0x10, 0x30); }},
      {"a value longer than its attribute", [&](auto& r) { Put32(r, name + 0x10, 0x1000); }},
      {"a name attribute outside the record", [&](auto& r) { r[name + 8] = 1; }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    engine = MakeTableEngine();
    std::vector<std::uint8_t> damaged = base;
    damage(damaged);
    Decode(damaged, 40, {.AlreadyFixedUp = true});
    EXPECT_EQ(FieldValue(target.Filename), nullptr);
    EXPECT_EQ(engine->DamagedRecords(), std::vector<std::uint64_t>{40});
  }
}

// A name no file can have is damage of the record that holds it: told, and never shown
// as a name that could be another file's. Sound names beside them stay untold.
TEST_F(Decoder, NamesThatCannotBeOneAreDamage) {
  const std::uint64_t time = FileTime(2024, 1, 2);
  const auto file = [&] { return RecordBuilder().InUse().StandardInformation(time, time, time, 0x20); };
  const auto folder = [&] { return RecordBuilder().InUse().Folder().StandardInformation(time, time, time, 0x10); };
  struct Case {
    const char* what;
    RecordBuilder record;
    std::uint64_t recNo;
    bool damaged;
  };
  const Case cases[] = {
      {"a name holding a slash", file().FileName(FileReference(5), u"a/b").ResidentData(1), 40, true},
      {"a name holding NUL", file().FileName(FileReference(5), std::u16string(u"a\0b", 3)).ResidentData(1), 40, true},
      {"a name that is a dot", file().FileName(FileReference(5), u".").ResidentData(1), 40, true},
      {"a name that is two dots", folder().FileName(FileReference(5), u".."), 40, true},
      {"a further name that is two dots",
       file().FileName(FileReference(5), u"ok").FileName(FileReference(41), u"..").ResidentData(1), 40, true},
      {"a name whose folder is record 0", file().FileName(FileReference(0), u"x.txt").ResidentData(1), 40, true},
      {"a short name that is no 8.3 name, alone in its folder",
       file().FileName(FileReference(5), u"keep.txt").FileName(FileReference(41), u"a long name.txt", kDosNamespace)
           .ResidentData(1), 40, true},
      {"a short name in lower case, alone in its folder",
       file().FileName(FileReference(5), u"keep.txt").FileName(FileReference(41), u"data.txt", kDosNamespace)
           .ResidentData(1), 40, true},
      // A long name marked short is lost beside the file's other names too.
      {"a short name that is no 8.3 name, beside a long one",
       file().FileName(FileReference(5), u"keep.txt").FileName(FileReference(5), u"a long name.txt", kDosNamespace)
           .ResidentData(1), 40, true},
      {"one name twice in one folder",
       file().FileName(FileReference(5), u"twice.txt").FileName(FileReference(5), u"twice.txt").ResidentData(1), 40,
       true},
      // Sound names.
      {"the root named a dot", folder().FileName(FileReference(5), u"."), 5, false},
      {"a short name beside its long one",
       file().FileName(FileReference(5), u"Long name.txt").FileName(FileReference(5), u"LONGNA~1.TXT", kDosNamespace)
           .ResidentData(1), 40, false},
      {"a file with names in two folders",
       file().FileName(FileReference(5), u"a").FileName(FileReference(41), u"b").ResidentData(1), 40, false},
      {"a folder with two names in one folder",
       folder().FileName(FileReference(5), u"Long folder").FileName(FileReference(5), u"LONGFO~1", kDosNamespace),
       40, false},
      {"paired surrogates and what Windows forbids",
       file().FileName(FileReference(5), u"emoji \xD83D\xDE00 a:b?.txt").ResidentData(1), 40, false},
      {"dots inside a name", file().FileName(FileReference(5), u"...x..").ResidentData(1), 40, false},
      {"one name in two cases",
       file().FileName(FileReference(5), u"same.txt").FileName(FileReference(5), u"SAME.TXT", kPosixNamespace)
           .ResidentData(1), 40, false},
      // A legal name, shown escaped so that it writes bytes of its own.
      {"lone low surrogates", file().FileName(FileReference(5), u"\xDCC3\xDCA9").ResidentData(1), 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine = MakeTableEngine();
    ASSERT_TRUE(Decode(c.record.Build(), c.recNo));
    EXPECT_EQ(engine->DamagedRecords(), c.damaged ? std::vector<std::uint64_t>{c.recNo} : std::vector<std::uint64_t>{});
    // No name that is shown holds a separator or NUL, or is a dot or two (but the root's).
    std::vector<std::u16string> names{std::u16string(RecordName(target))};
    for (const THardLink& link : links.Items()) names.emplace_back(RecordName(*link.Copy));
    for (const std::u16string& name : names) {
      EXPECT_EQ(name.find_first_of(std::u16string(u"/\0", 2)), std::u16string::npos);
      if (c.recNo != 5) {
        EXPECT_NE(name, u".");
      }
      EXPECT_NE(name, u"..");
      // Lone low surrogates never write the bytes of another name ("é" in UTF-8).
      EXPECT_NE(platform::EncodeFileName(name), "\xC3\xA9");
    }
  }
}

// Two names of lone surrogates that differ write different bytes, and neither writes the
// bytes a sound name writes.
TEST_F(Decoder, NamesOfLoneSurrogatesWriteBytesOfTheirOwn) {
  const std::u16string sources[] = {u"\xDCC3\xDCA9", u"\xDCED\xDCB3\xDC83", u"\xDCC3", u"\xDCED", u"\xD800",
                                    u"\xDCED\xDCB3\xDCAD\xDCED\xDCB2\xDCB3\xDCED\xDCB2\xDC83"};
  std::vector<std::string> written{platform::EncodeFileName(u"\u00e9")};
  for (const std::u16string& source : sources) {
    engine = MakeTableEngine();
    ASSERT_TRUE(Decode(RecordBuilder().InUse().FileName(FileReference(5), source).ResidentData(1).Build()));
    written.push_back(platform::EncodeFileName(RecordName(target)));
  }
  std::vector<std::string> distinct = written;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct.size(), written.size());
}

TEST_F(Decoder, ExtensionRecordsAddToTheirBase) {
  // The base (80) comes first and lists its data in extension record 90.
  EXPECT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder()
                                 .InUse()
                                 .AttributeList({{0x80, FileReference(80)}, {0x80, FileReference(90)}})
                                 .FileName(FileReference(5), u"big.bin")
                                 .NonResidentSegment(0, {{10, 1000}}, 30 * 4096, 120000)
                                 .Build(),
                             80));
  EXPECT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder().InUse().BaseRecord(FileReference(80)).NonResidentSegment(10, {{20, 2000}}).Build(),
                             90));
  const auto entries = EntriesOf(*engine, 80);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(FieldValue(entries[0]->AllocSize), 30u * 4096);
  EXPECT_EQ(FieldValue(entries[0]->TotDataRunClusters), 30u);
  EXPECT_EQ(FieldValue(entries[0]->FileSize), 120000u);
}

TEST_F(Decoder, ExtensionBeforeItsBaseWaitsForTheSecondPass) {
  EXPECT_FALSE(DecodeAndPlace(*engine,
                              RecordBuilder().InUse().BaseRecord(FileReference(80)).NonResidentSegment(10, {{20, 2000}}).Build(),
                              70));
  ASSERT_EQ(Internals(*engine).FOOSFileList.size(), 1u);
  EXPECT_EQ(FieldValue(Internals(*engine).FOOSFileList[0].RecNo), 70u);
  EXPECT_EQ(Internals(*engine).FOOSFileList[0].Bytes.size(), 1024u);
  EXPECT_EQ(engine->ProgressOOSCount(), 1);
  EXPECT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder()
                                 .InUse()
                                 .AttributeList({{0x80, FileReference(80)}, {0x80, FileReference(70)}})
                                 .FileName(FileReference(5), u"big.bin")
                                 .NonResidentSegment(0, {{10, 1000}}, 30 * 4096, 120000)
                                 .Build(),
                             80));
  EXPECT_EQ(FieldValue(EntriesOf(*engine, 80)[0]->AllocSize), 10u * 4096);
  engine->ProcessOutOfSequenceRecords();
  EXPECT_TRUE(Internals(*engine).FOOSFileList.empty());
  const PMFT_RECORD base = engine->FFileList[engine->FindFileListIndex(80)];
  EXPECT_EQ(FieldValue(base->AllocSize), 30u * 4096);
  EXPECT_EQ(FieldValue(base->TotDataRunClusters), 30u);
}

TEST_F(Decoder, ExtensionRecordBringsTheSizeToWaitingEntries) {
  // The base holds only names; its size and runs come in extension 90.
  EXPECT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder()
                                 .InUse()
                                 .AttributeList({{0x80, FileReference(90)}})
                                 .FileName(FileReference(5), u"one")
                                 .FileName(FileReference(6), u"two")
                                 .Build(),
                             80));
  EXPECT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder().InUse().BaseRecord(FileReference(80)).NonResidentData(123456, {{31, 400}}).Build(),
                             90));
  // The waiting names take the file's sizes once the table is read, as the pass does.
  engine->ShareSizesWithFurtherNames();
  std::size_t withSize = 0;
  for (const PMFT_RECORD entry : EntriesOf(*engine, 80)) {
    if (entry->Filename == nullptr) continue;
    EXPECT_EQ(FieldValue(entry->FileSize), 123456u) << std::string(RecordName(*entry).begin(), RecordName(*entry).end());
    EXPECT_EQ(FieldValue(entry->AllocSize), 31u * 4096);
    ++withSize;
  }
  EXPECT_EQ(withSize, 2u);  // the first name and the further name in folder 6
}

TEST_F(Decoder, BaseNumbersFarBeyondTheTableStayBounded) {
  const std::size_t fileIndex = Internals(*engine).FFileListIndex.size();
  EXPECT_FALSE(DecodeAndPlace(*engine,
                              RecordBuilder()
                                  .InUse()
                                  .BaseRecord(FileReference((1ull << 48) - 2))
                                  .FileName(FileReference((1ull << 48) - 3), u"x")
                                  .Build(),
                              30));
  engine->ProcessOutOfSequenceRecords();
  EXPECT_EQ(Internals(*engine).FFileListIndex.size(), fileIndex);
  EXPECT_EQ(Internals(*engine).FDirListIndex.size(), fileIndex);
  for (const PMFT_RECORD record : engine->FFileList) EXPECT_EQ(FieldValue(record->ParentMFTRec), nullptr);
}

}  // namespace
}  // namespace veltrum::scan
