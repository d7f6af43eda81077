#include "ScanFixture.h"

#include <filesystem>

namespace veltrum::mainwindow::test {

int MakeFixtureTree(const std::string& root, int folders) {
  int files = 0;
  for (int i = 0; i < folders; ++i) {
    const std::string folder = root + "/d" + std::to_string(i);
    std::filesystem::create_directories(folder);
    for (int j = 0; j < i % 7; ++j, ++files) WriteFileOfSize(folder + "/f" + std::to_string(j), 10 * (j + 1));
    if (i % 5 == 0) {
      WriteFileOfSize(folder + "/sub/a", 1);
      WriteFileOfSize(folder + "/sub/b", 2);
      files += 2;
    }
  }
  return files;
}

std::unique_ptr<scan::TNTFS_FILES> ScanFolder(const std::string& path) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TSlowSource{std::u16string(path.begin(), path.end())}, false);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

}  // namespace veltrum::mainwindow::test
