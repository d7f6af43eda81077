// Matches the search filters against a synthetic scan, 200,000 files in 2,000 folders two
// levels deep, and prints records per second for each filter, in name and path mode. The
// peer is a walk over the same records that reads each one's size: the floor any filter
// pays to visit them.
//
// filters_bench [ROUNDS]
// Prints a line for the walk and one per filter, then: filters: <records> records,
// walk <M/s>, then each filter's <M/s> (the best of ROUNDS passes, 5 by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan/Filters.h"
#include "tests/scan/filters/RecordTree.h"

using namespace veltrum::scan;

namespace {

std::u16string Number(const char* prefix, int n) {
  const std::string text = prefix + std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

void BuildTree(testing::RecordTree& tree) {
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
}

// Millions a second, as the lines print them.
std::string Millions(double perSecond) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", perSecond / 1e6);
  return text;
}

// Records per second of the best of `rounds` passes of `pass` over the tree, which
// returns what it found: `found`, the same in every pass (each pass's is added up, so
// that the compiler leaves none out).
template <typename Pass>
double BestRate(const testing::RecordTree& tree, int rounds, Pass pass, std::size_t& found) {
  double best = 0;
  std::size_t total = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    total += pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::max(best, static_cast<double>(tree.Size()) / seconds);
  }
  found = total / static_cast<std::size_t>(rounds);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  testing::RecordTree tree;
  BuildTree(tree);
  struct Case {
    const char16_t* text;
    bool pathMode;
  };
  const Case cases[] = {
      {u"*.TXT", false},        {u"REPORT_12345", false}, {u"S>1M", false},         {u">2021-05-03", false},
      {u"*.TXT !S<1K", false},  {u"SUB1050", true},       {u"*/DIR1*/*.TXT", true}, {u"/SUB1050/", true},
  };
  std::size_t found = 0;
  const double walk = BestRate(tree, rounds, [&] {
    std::size_t total = 0;
    for (PMFT_RECORD record : tree.Records()) total += record->FileSize != 0;
    return total;
  }, found);
  std::printf("walk over the records: %6s M records/s (%zu with bytes)\n", Millions(walk).c_str(), found);
  std::string summary = "filters: " + std::to_string(tree.Size()) + " records, walk " + Millions(walk) + " M/s";
  const TFilterLocale locale{u'.', 46000};
  for (const Case& c : cases) {
    TFilters_AND filters;
    ParseFilters(c.text, filters, false, locale);
    const double rate = BestRate(tree, rounds, [&] {
      std::size_t matched = 0;
      for (PMFT_RECORD record : tree.Records()) matched += MatchFilters(record, filters, c.pathMode, TFolderSizes::NeverMatch);
      return matched;
    }, found);
    const std::string text(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    std::printf("filter %-16s %s mode: %6s M records/s (%zu matches)\n", text.c_str(), c.pathMode ? "path" : "name",
                Millions(rate).c_str(), found);
    if (found == 0) {
      std::fprintf(stderr, "filters: %s matched nothing: the synthetic scan no longer fits the filters\n", text.c_str());
      return 1;
    }
    summary += ", " + text + (c.pathMode ? " (path) " : " ") + Millions(rate) + " M/s";
  }
  std::printf("%s\n", summary.c_str());
  return 0;
}
