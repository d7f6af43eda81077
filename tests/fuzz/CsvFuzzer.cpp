// libFuzzer target: the CSV re-import and the folder totals over what it built. Each
// input is read twice:
//   - as a file of its own: the import never crashes, hangs or reads out of bounds, and
//     what it made hangs together;
//   - as the choice of up to three changes that the listing mutator (CsvMutator.h)
//     makes to each of two listings the export wrote with awkward names, whole and
//     partial (PARTIAL on line 1, rows marked, rows left out by a depth) (to its
//     bytes, to whole rows and columns, or to its row kinds): every row of the listing
//     must then be read back with its values and marks or counted among the rows left
//     out (a torn write or a row removed can take rows the file no longer shows: there
//     it must be told), nothing may be read that the listing does not hold, the lines
//     read and left out must add up to the file's, a repeated or invented row and a
//     changed PARTIAL title must be told, and a change that leaves a valid listing of the
//     same rows (rows or columns in another order) must tell nothing. A breach aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/scan/csv/CsvMutator.h"
#include "tests/scan/support/EngineInternals.h"

using namespace veltrum;
namespace csvtest = veltrum::scan::csvtest;

namespace {

struct Listing {
  explicit Listing(const std::string& text) : mutator(text) {}
  csvtest::TListingMutator mutator;
  std::string path = fuzz::FuzzFolder() + "/damaged.csv";
  csvtest::TImported clean = csvtest::ImportListing(mutator.Listing(), path);
};

void CheckEveryRowIsReadOrCounted(const std::uint8_t* data, std::size_t size) {
  static const Listing whole(csvtest::kExportedListing);
  static const Listing partial(csvtest::kPartialListing);
  for (const Listing* listing : {&whole, &partial}) {
    const std::string breach = csvtest::Breach(listing->mutator, listing->clean,
                                               listing->mutator.MutationFrom({data, size}), listing->path);
    if (breach.empty()) continue;
    std::fprintf(stderr, "%s\n", breach.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.csv", data, size);
  try {
    scan::TNTFS_FILES engine;
    Internals(engine).Slow();  // read in slow mode
    engine.LoadFromCSV(platform::DecodeFileName(path));
    engine.CalculateDirSizes(true);
    for (const scan::PMFT_RECORD record : engine.FFileList)
      if (record != nullptr) (void)scan::GetFullPath(record);
  } catch (const scan::EScanError&) {
  }
  CheckEveryRowIsReadOrCounted(data, size);
  return 0;
}
