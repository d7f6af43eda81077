// Builds the file list's records from a synthetic scan shaped like the load benchmark's
// (about 5% folders): the 1,000 largest files and all files in name mode, and all files
// below folders matching a path filter. The peer sorts (size, index) keys of the same
// records with std::partial_sort and std::sort. Contenders run in turn for the given
// rounds; prints the medians:
//   <records> <top1000 s> <all s> <path-filter s> <peer-top1000 s> <peer-all s>
// and the per-round ratios on standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mainwindow/views/FileListBuild.h"
#include "scan/Filters.h"
#include "scan/MftRecord.h"

namespace {

using namespace veltrum;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

scan::TRecordList BuildScan(std::size_t count) {
  std::mt19937 random(42);
  scan::TRecordList records, folders;
  const auto make = [&](scan::PMFT_RECORD parent, bool folder) {
    scan::PMFT_RECORD record = scan::NewMFTRecord();
    record->FileRecFlags = scan::kRecordInUse | (folder ? scan::kRecordIsFolder : 0);
    const std::string name = (folder ? "d" : "f") + std::to_string(records.size());
    scan::SetRecordName(*record, std::u16string(name.begin(), name.end()));
    record->ParentMFTRec = parent;
    record->FileSize = folder ? 0 : random() % 1'000'000;
    record->SubFoldersTotSize = record->FileSize;
    records.push_back(record);
    if (folder) folders.push_back(record);
  };
  make(nullptr, true);
  for (std::size_t i = 1; i < count / 20; ++i) make(folders[random() % folders.size()], true);
  while (records.size() < count) make(folders[random() % folders.size()], false);
  return records;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TKey {
  std::uint64_t size;
  std::uint32_t index;
};

// The peer: keys of every file, then the largest first.
double Peer(const scan::TRecordList& records, std::size_t limit, std::size_t& checksum) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<TKey> keys;
  keys.reserve(records.size());
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    if (!scan::IsFolder(*records[i])) keys.push_back({scan::FieldValue(records[i]->SubFoldersTotSize), i});
  }
  const auto larger = [](const TKey& a, const TKey& b) {
    return a.size != b.size ? a.size > b.size : a.index < b.index;
  };
  if (limit > 0 && limit < keys.size()) {
    std::partial_sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(limit), keys.end(), larger);
    keys.resize(limit);
  } else {
    std::sort(keys.begin(), keys.end(), larger);
  }
  checksum += keys.size();
  return Seconds(start);
}

double Ours(const scan::TRecordList& records, const scan::TFilters_AND& filters, bool pathMode, std::size_t limit,
            std::size_t& checksum) {
  const auto start = std::chrono::steady_clock::now();
  const scan::TRecordList* lists[] = {&records};
  mainwindow::TFileListRequest request{&filters, pathMode, false, limit};
  checksum += mainwindow::CollectFileList(lists, request).Records.size();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
  const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
  const scan::TRecordList records = BuildScan(count);
  scan::TFilters_AND none, path;
  std::u16string pathText = u"D1*/";
  scan::ParseFilters(pathText, path, false);
  std::vector<double> top, all, filtered, peerTop, peerAll, topRatio, allRatio;
  std::size_t checksum = 0;
  for (int round = 0; round < rounds; ++round) {
    top.push_back(Ours(records, none, false, 1000, checksum));
    peerTop.push_back(Peer(records, 1000, checksum));
    all.push_back(Ours(records, none, false, 0, checksum));
    peerAll.push_back(Peer(records, 0, checksum));
    filtered.push_back(Ours(records, path, true, 0, checksum));
    topRatio.push_back(top.back() / peerTop.back());
    allRatio.push_back(all.back() / peerAll.back());
  }
  std::fprintf(stderr, "rounds %d, median ratios: top1000 %.2f, all %.2f (checksum %zu)\n", rounds, Median(topRatio),
               Median(allRatio), checksum);
  std::printf("%zu %.4f %.4f %.4f %.4f %.4f\n", records.size(), Median(top), Median(all), Median(filtered),
              Median(peerTop), Median(peerAll));
  for (scan::PMFT_RECORD record : records) {
    scan::FreeMFTRecordData(record);
    scan::DisposeMFTRecord(record);
  }
}
