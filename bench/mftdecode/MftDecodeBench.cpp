// Decodes and places a synthetic master file table and prints its speed.
//
// The sound table (records of 1 KiB with fix-ups, about 5% folders, names of 8 to 40
// units, standard information, resident and non-resident data, every tenth file with a
// further name) is built once in memory; then the table pass's decoder work is timed:
// decode, place, second pass, orphan removal and folder totals. The peer is a plain copy
// of the same bytes, the floor any decoder of the table has to pay.
//
// Two damaged tables of the same size put the accounts of base records' attribute lists
// out of order in the second pass, which must cost no more than the sound table's order:
// a third of the records name a base record beyond the table (each is read as a base
// record of its own, with a list), a third are extension records of the last third,
// whose lists name them. "alternating-lists" interleaves the first two thirds, so that
// every extension record asks an account a record read just before has put out of order;
// "grouped-lists" holds the same records, the first third first.
//
// Two tables of one file spread over all their records (tests/scan/support/
// SpreadFileTable.h) must cost as much as each other: "spread-names-first" holds half of
// the file's names, one per extension record, before the records holding its one-cluster
// data segments, "spread-segments-first" the same records with the segments first.
//
// Names of one file must cost about as much as as many files of one name, the same
// rows: "names-of-one-file" holds a file's base record and one extension record per
// further name, "files-of-one-name" a file per record, each with one name and the same
// data.
//
// mftdecode_bench [RECORDS [sound|alternating-lists|grouped-lists|spread-names-first|spread-segments-first|
//                           names-of-one-file|files-of-one-name]]
// Prints: mftdecode: <records> records, decode <s> s cold, <s> s warm, <records/s> records/s cold,
// <records/s> records/s warm, copy <s> s, vs-copy <x> (warm decode over copy); a damaged
// table's line names its shape after the records.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scan/NtfsFiles.h"
#include "scan/detail/RecordPool.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/SpreadFileTable.h"

using namespace veltrum::scan;
using namespace veltrum::scan::testing;

namespace {

constexpr std::size_t kRecordSize = 1024;

std::vector<std::uint8_t> BuildTable(std::size_t records) {
  std::vector<std::uint8_t> table(records * kRecordSize);
  std::mt19937_64 random(42);
  std::vector<std::uint64_t> folders{5};
  const std::uint64_t time = FileTime(2024, 2, 3, 4, 5, 6);
  for (std::size_t n = 0; n < records; ++n) {
    RecordBuilder builder(kRecordSize);
    builder.InUse().RecordNumber(std::uint32_t(n)).StandardInformation(time, time + n, time, 0x20);
    if (n == 5) {
      builder.Folder().FileName(FileReference(5), u".");
    } else if (n < 24) {
      builder.FileName(FileReference(5), u"$Reserved" + std::u16string(1, static_cast<char16_t>(u'A' + n)))
          .ResidentData(64);
    } else {
      const std::uint64_t parent = folders[random() % folders.size()];
      std::u16string name;
      const std::size_t length = 8 + random() % 33;
      for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char16_t>(u'a' + random() % 26));
      if (random() % 20 == 0) {
        builder.Folder().FileName(FileReference(parent), name);
        folders.push_back(n);
      } else {
        builder.FileName(FileReference(parent), name + u".dat");
        if (random() % 10 == 0) builder.FileName(FileReference(folders[random() % folders.size()]), name + u".lnk");
        if (random() % 3 == 0) {
          builder.ResidentData(static_cast<std::uint32_t>(random() % 400));
        } else {
          std::vector<DataRun> runs;
          std::uint64_t clusters = 0;
          for (std::size_t r = 0, count = 1 + random() % 4; r < count; ++r) {
            runs.push_back({1 + random() % 500, static_cast<std::int64_t>(random() % 10'000'000)});
            clusters += runs.back().Length;
          }
          builder.NonResidentData(clusters * 4096 - random() % 4096, runs);
        }
      }
    }
    const std::vector<std::uint8_t> record = builder.Build();
    std::memcpy(table.data() + n * kRecordSize, record.data(), kRecordSize);
  }
  return table;
}

void PutRecord(std::vector<std::uint8_t>& table, std::size_t n, const RecordBuilder& builder) {
  const std::vector<std::uint8_t> record = NumberedAt(builder.Build(), n);
  std::memcpy(table.data() + n * kRecordSize, record.data(), kRecordSize);
}

// The root (record 5) and the system files 0 to 23, each with its name and 64 bytes.
void PutSystemFiles(std::vector<std::uint8_t>& table, std::uint64_t time) {
  const std::uint64_t root = FileReference(5);
  for (std::size_t n = 0; n < 24; ++n) {
    RecordBuilder builder(kRecordSize);
    builder.InUse().StandardInformation(time, time, time, 0x20);
    if (n == 5)
      builder.Folder().FileName(root, u".");
    else
      builder.FileName(root, u"$Reserved" + std::u16string(1, static_cast<char16_t>(u'A' + n))).ResidentData(64);
    PutRecord(table, n, builder);
  }
}

// The damaged tables of the header's comment: the root and the system files, then the
// three thirds, interleaved or grouped.
std::vector<std::uint8_t> BuildListsTable(std::size_t records, bool alternating) {
  std::vector<std::uint8_t> table(records * kRecordSize);
  const std::uint64_t time = FileTime(2024, 2, 3, 4, 5, 6);
  const std::uint64_t root = FileReference(5);
  PutSystemFiles(table, time);
  const std::size_t third = (records - 24) / 3;
  const auto name = [](const char16_t* prefix, std::size_t k) {
    std::u16string text(prefix);
    for (const char c : std::to_string(k)) text.push_back(static_cast<char16_t>(c));
    return text;
  };
  for (std::size_t k = 0; k < third; ++k) {
    const std::uint64_t misread = alternating ? 24 + 2 * k : 24 + k;
    const std::uint64_t extension = alternating ? 25 + 2 * k : 24 + third + k;
    const std::uint64_t base = 24 + 2 * third + k;
    const std::uint64_t self = FileReference(misread);
    PutRecord(table, misread,
              RecordBuilder(kRecordSize)
                  .InUse()
                  .BaseRecord(FileReference(records + 100))
                  .StandardInformation(time, time, time, 0x20)
                  .AttributeList({{0x10, self}, {0x30, self}, {0x80, self}, {0x80, FileReference(extension), 4}})
                  .FileName(root, name(u"misread ", k))
                  .ResidentData(32));
    PutRecord(table, extension,
              RecordBuilder(kRecordSize).InUse().BaseRecord(FileReference(base)).FileName(root, name(u"link ", k)));
    PutRecord(table, base,
              RecordBuilder(kRecordSize)
                  .InUse()
                  .StandardInformation(time, time, time, 0x20)
                  .AttributeList({{0x10, FileReference(base)}, {0x30, FileReference(base)},
                                  {0x30, FileReference(extension)}, {0x80, FileReference(base)}})
                  .FileName(root, name(u"base ", k))
                  .ResidentData(32));
  }
  return table;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The tables of names of one file against files of one name: the root and the system
// files, then from record 24 either one file's base record (its attribute list in
// clusters of its own, its first name, its data) and an extension record per further
// name, or a file per record with its name and the same data.
std::vector<std::uint8_t> BuildNamesTable(std::size_t records, bool oneFile) {
  std::vector<std::uint8_t> table(records * kRecordSize);
  const std::uint64_t time = FileTime(2024, 2, 3, 4, 5, 6);
  const std::uint64_t root = FileReference(5);
  PutSystemFiles(table, time);
  const auto name = [](std::size_t k) {
    std::u16string text(u"name ");
    for (const char c : std::to_string(k)) text.push_back(static_cast<char16_t>(c));
    return text + u".dat";
  };
  constexpr std::uint64_t kBase = 24;
  const std::uint64_t listBytes = (records - kBase) * 0x20;
  for (std::size_t n = kBase; n < records; ++n) {
    RecordBuilder builder(kRecordSize);
    builder.InUse();
    if (!oneFile || n == kBase) {
      builder.StandardInformation(time, time, time, 0x20).ResidentData(100);
      if (oneFile) builder.NonResidentAttributeList(listBytes, {{listBytes / 4096 + 1, 16}});
    } else {
      builder.BaseRecord(FileReference(kBase));
    }
    PutRecord(table, n, builder.FileName(root, name(n - kBase)));
  }
  return table;
}

// The table of a shape, and the volume that holds it.
struct Shape {
  std::vector<std::uint8_t> table;
  TNTFS_VOLUME_DATA_BUFFER volume{};
};

std::optional<Shape> BuildShape(const std::string& shape, std::size_t records) {
  Shape built;
  built.volume.BytesPerFileRecordSegment = kRecordSize;
  built.volume.BytesPerCluster = 4096;
  if (shape == "sound") {
    built.table = BuildTable(records);
  } else if (shape == "alternating-lists" || shape == "grouped-lists") {
    built.table = BuildListsTable(records, shape == "alternating-lists");
  } else if (shape == "names-of-one-file" || shape == "files-of-one-name") {
    built.table = BuildNamesTable(records, shape == "names-of-one-file");
  } else if (shape == "spread-names-first" || shape == "spread-segments-first") {
    TSpreadFileTable spread =
        SpreadFileTable(records, shape == "spread-names-first" ? TSpreadOrder::NamesFirst : TSpreadOrder::SegmentsFirst);
    built.table = std::move(spread.bytes);
    built.volume = spread.volume;
  } else {
    return std::nullopt;
  }
  return built;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t records = argc > 1 ? std::stoul(argv[1]) : 500'000;
  const std::string shape = argc > 2 ? argv[2] : "sound";
  const std::optional<Shape> built = BuildShape(shape, records);
  if (!built) {
    std::fprintf(stderr, "usage: mftdecode_bench [RECORDS [sound|alternating-lists|grouped-lists|"
                         "spread-names-first|spread-segments-first|names-of-one-file|files-of-one-name]]\n");
    return 2;
  }
  const std::vector<std::uint8_t>& pristine = built->table;

  std::vector<std::uint8_t> table(pristine.size());
  const auto copyStart = std::chrono::steady_clock::now();
  std::memcpy(table.data(), pristine.data(), pristine.size());
  const double copySeconds = Seconds(std::chrono::steady_clock::now() - copyStart);

  // The first pass runs on a cold heap (every record's memory is new to the process, so
  // page faults count in); the second reuses the memory the first engine freed and
  // measures the decoder's own work.
  double coldSeconds = 0;
  double warmSeconds = 0;
  for (double* seconds : {&coldSeconds, &warmSeconds}) {
    std::memcpy(table.data(), pristine.data(), pristine.size());
    TNTFS_FILES engine;
    Internals(engine).FVolData = built->volume;
    Internals(engine).FRecNoLimit = records;
    engine.NumMFTRecords = static_cast<std::int32_t>(records);
    THardLinkList links;
    TMFT_RECORD target{};
    // As the pass's threads do, the decode takes its records inside the pool.
    const detail::RecordPoolUse poolUse;
    const auto start = std::chrono::steady_clock::now();
    engine.FFileList.reserve(records);
    Internals(engine).FFileListIndex.assign(records, 0);
    Internals(engine).FDirListIndex.assign(records, 0);
    for (std::size_t n = 0; n < records; ++n) {
      const std::span<std::uint8_t> raw(table.data() + n * kRecordSize, kRecordSize);
      if (engine.DecodeMFTRecord(raw, target, n, links, {})) {
        engine.PlaceDecodedRecord(target, links);
      } else {
        links.FreeAll();
      }
    }
    engine.ProcessOutOfSequenceRecords();
    engine.ShareSizesWithFurtherNames();
    engine.RemoveOrphans();
    engine.FreeRecordsToDispose();
    engine.CalculateDirSizes(true);
    *seconds = Seconds(std::chrono::steady_clock::now() - start);
    FreeMFTRecordData(&target);
    const PMFT_RECORD root = engine.FFileList.empty() ? nullptr : engine.FFileList[0];
    std::fprintf(stderr, "entries %zu, root holds %d files in %d folders\n", engine.FFileList.size(),
                 root ? FieldValue(root->SubFoldersNumFiles) : 0, root ? FieldValue(root->SubFoldersNumDirs) : 0);
  }
  const std::string shown = shape == "sound" ? "" : " (" + shape + ")";
  std::printf("mftdecode: %zu records%s, decode %.3f s cold, %.3f s warm, %.0f records/s cold, %.0f records/s warm, "
              "copy %.3f s, vs-copy %.1f\n",
              records, shown.c_str(), coldSeconds, warmSeconds, records / coldSeconds, records / warmSeconds, copySeconds,
              warmSeconds / copySeconds);
  return 0;
}
