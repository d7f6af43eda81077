// Filter throughput on a synthetic scan: 200,000 files in 2,000 folders two levels
// deep. Prints records per second for each filter; times are reported, never asserted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "RecordTree.h"
#include "scan/Filters.h"

namespace veltrum::scan {
namespace {

std::u16string Number(const char* prefix, int n) {
  const std::string text = prefix + std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

TEST(FilterThroughput, RecordsPerSecond) {
  testing::RecordTree tree;
  PMFT_RECORD root = tree.Add(nullptr, u"/", true);
  for (int top = 0; top < 20; ++top) {
    PMFT_RECORD dir = tree.Add(root, Number("dir", top), true);
    for (int sub = 0; sub < 100; ++sub) {
      PMFT_RECORD folder = tree.Add(dir, Number("sub", 1000 + sub), true);
      for (int file = 0; file < 100; ++file) {
        const int n = (top * 100 + sub) * 100 + file;
        const std::u16string name = Number("File_Report_", n) + (n % 3 == 0 ? u".txt" : u".jpeg");
        tree.Add(folder, name, false, static_cast<std::uint64_t>(n) * 37, static_cast<std::uint64_t>(n) * 40,
                 43000.0 + n % 2000 + 0.3);
      }
    }
  }
  struct Case {
    const char16_t* text;
    bool pathMode;
  };
  const Case cases[] = {
      {u"*.TXT", false},        {u"REPORT_12345", false}, {u"S>1M", false},         {u">2021-05-03", false},
      {u"*.TXT !S<1K", false},  {u"SUB1050", true},       {u"*/DIR1*/*.TXT", true}, {u"/SUB1050/", true},
  };
  const TFilterLocale locale{u'.', 46000};
  for (const Case& c : cases) {
    TFilters_AND filters;
    ParseFilters(c.text, filters, false, locale);
    std::size_t matched = 0;
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
      for (PMFT_RECORD record : tree.Records()) matched += MatchFilters(record, filters, c.pathMode, TFolderSizes::NeverMatch);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perSecond = static_cast<double>(tree.Size()) * kRounds / seconds;
    const std::string text(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    std::printf("filter %-16s %s mode: %6.1f M records/s (%zu matches)\n", text.c_str(),
                c.pathMode ? "path" : "name", perSecond / 1e6, matched / kRounds);
    RecordProperty(text + (c.pathMode ? " path" : " name"), std::to_string(static_cast<long long>(perSecond)));
    EXPECT_GT(matched, 0u);
  }
}

}  // namespace
}  // namespace veltrum::scan
