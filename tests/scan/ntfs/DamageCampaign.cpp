// Makes the inputs of a damage campaign for the real program: a small image, and for
// each of a sample of the mutator's changes the bytes it changes in the image and a dump
// of the changed table, with what the input's own accounting says is in use.
//
//   ntfs_damage_campaign OUTDIR COUNT SEED
//
// Writes OUTDIR/clean.img and its dump OUTDIR/clean.mft, the volume's size in bytes in
// OUTDIR/capacity, OUTDIR/case-N.mft (when the changed volume can be read) and
// OUTDIR/cases.tsv, one line per change:
//   N  description  record  stated-size|-  image-offset  new-bytes-hex  in-use(image)  in-use(dump)
// (in-use: comma-separated record numbers). damage-campaign.py beside this file runs the program
// over them and tallies what it told.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::testing {
namespace {

using scan::testing::TableMutation;

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

std::string RecordList(const std::vector<std::uint8_t>& bitmap, std::uint64_t records) {
  std::string out;
  for (std::uint64_t n = 0; n < records && n / 8 < bitmap.size(); ++n)
    if ((bitmap[n / 8] >> (n % 8)) & 1) {
      if (!out.empty()) out += ',';
      out += std::to_string(n);
    }
  return out.empty() ? "-" : out;
}

// Where a mutation's changed bytes lie in the image, and the bytes.
std::pair<std::uint64_t, std::span<const std::uint8_t>> ChangedPart(const DiskTable& table,
                                                                    const TableMutation& mutation) {
  if (mutation.target == TableMutation::Target::Bitmap)
    return {table.bitmapOffset + mutation.record / 8, std::span(table.bitmap).subspan(mutation.record / 8, 1)};
  return {table.offsets[mutation.record], table.records[mutation.record].second};
}

// Writes a dump of the image's table to path; false when the volume cannot be read.
bool WriteDump(const std::string& image, const std::string& path) {
  try {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    scan::TNTFS_FILES writer(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
    writer.SaveFileToStream(writer.GetMFTRecord(), file, true);
    return true;
  } catch (const std::exception&) {
    std::filesystem::remove(path);
    return false;
  }
}

int Run(const std::string& out, std::size_t count, std::uint64_t seed) {
  std::filesystem::create_directories(out);
  const std::string image = SmallImage("campaign", {});
  std::filesystem::copy_file(image, out + "/clean.img", std::filesystem::copy_options::overwrite_existing);
  if (!WriteDump(image, out + "/clean.mft")) return 1;
  const DiskTable clean = ReadDiskTable(image);
  std::ofstream(out + "/capacity") << clean.capacity;
  // A name moved into another folder of the table only the folder indexes could tell.
  std::vector<TableMutation> all = scan::testing::AllMutations(clean.records, clean.records.size());
  std::erase_if(all, [&](const TableMutation& mutation) { return MovesANameIntoAFolder(clean, mutation); });
  const std::vector<TableMutation> sample = scan::testing::SampleMutations(all, count, seed);
  std::ofstream cases(out + "/cases.tsv");
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const TableMutation& mutation = sample[i];
    const DiskTable table = Mutated(clean, mutation);
    WriteMutatedPart(image, table, mutation);
    WriteDump(image, out + "/case-" + std::to_string(i) + ".mft");  // none when the volume cannot be read
    WriteMutatedPart(image, clean, mutation);
    const bool own = mutation.target == TableMutation::Target::Record;
    const std::optional<std::uint64_t> stated = own ? StatedSize(table.records[mutation.record].second) : std::nullopt;
    const auto [offset, bytes] = ChangedPart(table, mutation);
    cases << i << '\t' << mutation.Describe() << '\t' << (own ? std::to_string(mutation.record) : "-") << '\t'
          << (stated ? std::to_string(*stated) : "-") << '\t' << offset << '\t' << Hex(bytes) << '\t'
          << RecordList(table.bitmap, table.records.size()) << '\t'
          << RecordList(scan::testing::HeaderInUseBitmap(table.records), table.records.size()) << '\n';
  }
  std::printf("%zu cases, volume %llu bytes\n", sample.size(), static_cast<unsigned long long>(clean.capacity));
  return 0;
}

}  // namespace
}  // namespace veltrum::testing

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ntfs_damage_campaign OUTDIR COUNT SEED\n");
    return 2;
  }
  return veltrum::testing::Run(argv[1], std::stoul(argv[2]), std::stoull(argv[3]));
}
