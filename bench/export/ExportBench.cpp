// export_bench TREE OUT.csv: the unattended run "veltrum TREE --export=OUT.csv" (scan,
// then the CSV of files and folders); prints the seconds of each step to stderr.
// export_bench --count OUT.csv: prints "<rows> <bytes>" of a written CSV.
// export_bench --reimport OUT.csv: re-imports the CSV with totals; prints "<records>".
#include <chrono>
#include <cstdio>
#include <string>

#include "mainwindow/export/core/UnattendedRun.h"
#include "platform/DataFile.h"
#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"

namespace {

using namespace veltrum;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Reimport(const std::string& csv) {
  scan::TNTFS_FILES engine(scan::TSlowSource{platform::DecodeFileName(csv)}, false);
  engine.ProcessMFTRecords(true);
  if (engine.WasError) {
    std::fprintf(stderr, "%s: %s\n", csv.c_str(), engine.ErrorMEssage.English().c_str());
    return 1;
  }
  engine.CalculateDirSizes(true);
  std::printf("%zu\n", engine.FFileList.size());
  return 0;
}

int Count(const std::string& csv) {
  std::string bytes;
  if (platform::ReadDataFile(csv, bytes) != platform::DataFileFailure::None) return 1;
  std::size_t rows = 0;
  for (const char c : bytes) rows += c == '\n';
  std::printf("%zu %zu\n", rows > 0 ? rows - 1 : 0, bytes.size());
  return 0;
}

// The steps of an unattended run, timed one by one.
int Export(const std::string& tree, const std::string& csv) {
  mainwindow::exports::TUnattendedRun run({}, {});
  mainwindow::exports::TCommandLineTarget target;
  target.Found = true;
  target.Type = mainwindow::exports::DT_FOLDER;
  target.Path = tree;
  const Clock::time_point start = Clock::now();
  if (const std::string error = run.Scan(target); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const double scanned = SecondsSince(start);
  if (const std::string error = run.ExportFilesCsv(csv); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "scan %.3f s, export %.3f s\n", scanned, SecondsSince(start) - scanned);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: export_bench TREE OUT.csv | export_bench --count|--reimport OUT.csv\n");
    return 2;
  }
  const std::string first = argv[1];
  const std::string second = argv[2];
  if (first == "--reimport") return Reimport(second);
  if (first == "--count") return Count(second);
  return Export(first, second);
}
