#include "tests/scan/ntfs/DamagedScans.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "tests/scan/support/TableMutator.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::testing {

std::unique_ptr<scan::TNTFS_FILES> ScanDamagedImage(const std::string& image) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

std::unique_ptr<scan::TNTFS_FILES> ScanDamagedDump(const std::string& dump) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TDumpSource{dump}, false);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

std::string DumpOfImage(const std::string& image, const std::string& name) {
  try {
    scan::TNTFS_FILES engine(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
    const std::string path = TestTempFolder() + "/" + name + ".mft";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    engine.SaveFileToStream(engine.GetMFTRecord(), out, true);
    return path;
  } catch (const scan::EScanError&) {
    return {};
  }
}

ImageAndDump ScanImageAndDump(const std::string& damaged, const std::vector<std::string>& imageWarnings,
                              const std::vector<std::string>& dumpWarnings) {
  ImageAndDump scans;
  scans.image = ScanDamagedImage(damaged);
  EXPECT_FALSE(scans.image->WasError) << scans.image->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(scans.image->Warnings), imageWarnings) << "image";
  const std::string dump = DumpOfImage(damaged, "damaged");
  if (dump.empty()) {
    ADD_FAILURE() << "the damaged image gives no dump";
    return scans;
  }
  scans.dump = ScanDamagedDump(dump);
  EXPECT_FALSE(scans.dump->WasError) << scans.dump->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(scans.dump->Warnings), dumpWarnings) << "dump";
  return scans;
}

void PutAt(std::span<std::uint8_t> record, std::size_t at, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) record[at + i] = std::uint8_t(value >> (8 * i));
}

RecordEdit FixedUp(std::function<void(std::span<std::uint8_t>)> edit) {
  return [edit](std::span<std::uint8_t> b) {
    ASSERT_TRUE(platform::ApplyNtfsFixups(b));
    edit(b);
    ASSERT_TRUE(scan::testing::Protect(b));
  };
}

std::string DamagedLeftOut(std::uint64_t records) {
  return records == 1 ? std::string("1 record of the table is damaged; what it holds was left out")
                      : std::to_string(records) + " records of the table are damaged; what they hold was left out";
}

std::string DamagedShown(std::uint64_t records) {
  return records == 1 ? std::string("1 record of the table is damaged; it is shown as far as it could be read")
                      : std::to_string(records) + " records of the table are damaged; they are shown as far as they "
                                                  "could be read";
}

}  // namespace veltrum::testing
