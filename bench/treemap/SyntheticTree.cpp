#include "bench/treemap/SyntheticTree.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace veltrum::bench {
namespace {

constexpr const char16_t* kExtensions[] = {
    u".txt", u".log", u".jpg", u".png", u".mp3", u".mp4", u".mkv", u".pdf", u".docx", u".xlsx",
    u".zip", u".gz", u".tar", u".iso", u".exe", u".dll", u".so", u".o", u".h", u".cpp",
    u".py", u".js", u".json", u".xml", u".html", u".css", u".db", u".dat", u".bin", u""};

std::u16string NameOf(const char16_t* stem, std::size_t n, const char16_t* ext) {
  std::u16string name(stem);
  for (const char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name + ext;
}

}  // namespace

scan::PMFT_RECORD BuildSyntheticScan(mainwindow::treemap::testing::RecordFixture& records, std::size_t count) {
  std::mt19937_64 random(1'000'000);
  std::uniform_real_distribution<double> logSize(2.0, 9.5);  // 100 bytes .. 3 GB
  scan::PMFT_RECORD root = records.Folder(u"/", nullptr);
  // Breadth first: each folder gets its files and sub-folders as it is reached.
  std::vector<std::pair<scan::PMFT_RECORD, int>> folders{{root, 0}};
  for (std::size_t next = 0; next < folders.size() && records.Count() < count; ++next) {
    const auto [folder, depth] = folders[next];
    const int kind = static_cast<int>(random() % 10);
    const std::size_t files = kind < 4 ? random() % 4 : kind < 9 ? 4 + random() % 40 : 100 + random() % 400;
    for (std::size_t i = 0; i < files && records.Count() < count; ++i) {
      const auto size = static_cast<std::uint64_t>(std::pow(10.0, logSize(random)));
      records.File(NameOf(u"file", i, kExtensions[random() % std::size(kExtensions)]), folder, size);
    }
    const std::size_t subfolders = depth < 2 ? 8 + random() % 8 : random() % 6;
    for (std::size_t i = 0; i < subfolders && records.Count() < count; ++i) {
      folders.push_back({records.Folder(NameOf(u"folder", i, u""), folder), depth + 1});
    }
  }
  records.Total();
  return root;
}

}  // namespace veltrum::bench
