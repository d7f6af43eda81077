// export_bench TREE OUT.csv: the unattended run "veltrum TREE --export=OUT.csv" (scan,
// then the CSV of files and folders); prints "<rows> <bytes>" of the file written.
// export_bench --reimport OUT.csv: re-imports the CSV with totals; prints "<records>".
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "mainwindow/export/UnattendedRun.h"
#include "platform/DataFile.h"
#include "platform/FileNames.h"

namespace {

using namespace veltrum;

int Reimport(const std::string& csv) {
  scan::TNTFS_FILES engine(scan::TSlowSource{platform::DecodeFileName(csv)}, false);
  engine.ProcessMFTRecords(true);
  if (engine.WasError) {
    std::fprintf(stderr, "%s: %s\n", csv.c_str(), engine.ErrorMEssage.c_str());
    return 1;
  }
  engine.CalculateDirSizes(true, true);
  std::printf("%zu\n", engine.FFileList.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: export_bench TREE OUT.csv | export_bench --reimport OUT.csv\n");
    return 2;
  }
  const std::string first = argv[1];
  const std::string second = argv[2];
  if (first == "--reimport") return Reimport(second);
  const scan::CommandLineSwitches arguments({first, "--export=" + second});
  const int code = mainwindow::exports::RunUnattended(arguments, scan::TDriveTable({}), {}, std::cerr);
  if (code != 0) return code;
  std::string bytes;
  if (platform::ReadDataFile(second, bytes) != platform::DataFileFailure::None) return 1;
  std::size_t rows = 0;
  for (const char c : bytes) rows += c == '\n';
  std::printf("%zu %zu\n", rows > 0 ? rows - 1 : 0, bytes.size());
  return 0;
}
