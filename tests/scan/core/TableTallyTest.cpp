// The reconciliation's tally on small tables of 130 records, word by word: in use by the
// table's bitmap (and the system files whatever it says) or, beyond it, by the records'
// headers; each record in use shown, damaged, unread or left out, and a noted record read
// in use whatever the bitmap says; the records of zeros in the used range without a bitmap.
#include <gtest/gtest.h>

#include "scan/detail/TableTally.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::scan::detail {
namespace {

// Bits for record numbers.
std::vector<std::uint64_t> Bits(std::initializer_list<std::uint64_t> numbers) {
  std::vector<std::uint64_t> bits(3, 0);
  for (const std::uint64_t n : numbers) bits[n / 64] |= std::uint64_t(1) << (n % 64);
  return bits;
}

// Bits for the system files 0 to 15, which every table holds, and record numbers.
std::vector<std::uint64_t> SystemAnd(std::initializer_list<std::uint64_t> numbers) {
  std::vector<std::uint64_t> bits = Bits(numbers);
  bits[0] |= 0xFFFF;
  return bits;
}

struct TallyCase {
  const char* name;
  std::uint64_t bitmapRecords;
  std::vector<std::uint64_t> bitmap, readInUse, shown, zeros, noted;
  std::vector<TRecordRange> unread;
  std::uint64_t inUse, shownCount, damaged, unreadCount;
  std::vector<std::uint64_t> leftOut;
  std::uint64_t zerosInUsedRange;
};

TEST(TableTally, EveryRecordInUseIsShownOrCounted) {
  const std::uint64_t records = 130;
  const TallyCase cases[] = {
      {"bitmap and store agree", records, SystemAnd({64, 129}), SystemAnd({64, 129}), SystemAnd({64, 129}),
       {}, {}, {}, 18, 18, 0, 0, {}, 0},
      // In use by the bitmap, but read as zeros or not in use: left out, one by one.
      {"records the bitmap marks but the pass did not show", records, SystemAnd({70, 100}), SystemAnd({}),
       SystemAnd({}), Bits({70}), {}, {}, 18, 16, 0, 0, {70, 100}, 0},
      // A system file the bitmap marks free is in use all the same: read as zeros, not in
      // use, or not shown, it is left out.
      {"system files the bitmap marks free", records, Bits({0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15}),
       Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15}), Bits({0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15}),
       Bits({6}), {}, {}, 16, 13, 0, 0, {6, 7, 8}, 0},
      // Noted, unread and left out are apart; a noted record the bitmap marks free is none.
      {"noted, unread and left out", records, SystemAnd({30, 31, 32, 33}), SystemAnd({30}), SystemAnd({}), {},
       {30, 40}, {{32, 2}}, 20, 16, 1, 2, {31}, 0},
      // Read in use though the bitmap marks it free: the disagreement is noted, and the
      // record counted as damaged.
      {"a record read in use that the bitmap marks free", records, SystemAnd({30}), SystemAnd({30, 50}),
       SystemAnd({30}), {}, {50}, {}, 18, 17, 1, 0, {}, 0},
      // 16 to 23 may be marked while unused; a record read in use there counts.
      {"reserved records", records, SystemAnd({16, 17, 23}), SystemAnd({17}), SystemAnd({17}), {}, {}, {}, 17, 17,
       0, 0, {}, 0},
      // Without a bitmap: the headers, the noted, and the system files 0 to 15.
      {"no bitmap", 0, {}, Bits({5, 24, 90}), Bits({5, 24, 90}), Bits({30, 31, 95}), {27}, {}, 19, 3, 1, 0,
       {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 2},
      // A bitmap covering the first 64 records only; the rest by their headers.
      {"bitmap shorter than the table", 64, SystemAnd({100}), SystemAnd({70}), SystemAnd({}), Bits({80, 65}), {},
       {}, 17, 16, 0, 0, {70}, 1},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTableAccounting table;
    table.records = records;
    table.bitmap = c.bitmap;
    table.bitmapRecords = c.bitmapRecords;
    table.zeroRecords = c.zeros;
    table.noted = c.noted;
    table.unread = c.unread;
    const auto word = [](const std::vector<std::uint64_t>& bits, std::uint64_t w) {
      return w < bits.size() ? bits[w] : 0;
    };
    std::vector<std::uint64_t> asked;
    const TTableTally tally = Tally(table, [&](std::uint64_t w) {
      asked.push_back(w);
      return TRecordWords{word(c.readInUse, w), word(c.shown, w)};
    });
    EXPECT_EQ(tally.inUse, c.inUse);
    EXPECT_EQ(tally.shown, c.shownCount);
    EXPECT_EQ(tally.damaged, c.damaged);
    EXPECT_EQ(tally.unread, c.unreadCount);
    EXPECT_EQ(tally.leftOut, c.leftOut);
    EXPECT_EQ(tally.zerosInUsedRange, c.zerosInUsedRange);
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, 1, 2})) << "each word once, in order";
    EXPECT_EQ(tally.inUse, tally.shown + tally.damaged + tally.unread + tally.leftOut.size());
  }
}

// The warnings say what the window and the export do: the damaged records whose
// entries are gone apart from those shown as far as they could be read, and the records
// left out besides them.
TEST(TableTally, WarningsCountWhatTheTallyLeftOut) {
  TTableTally tally;
  EXPECT_EQ(EnglishTexts(TallyWarnings(tally)), std::vector<std::string>{});
  tally.leftOut = {70};
  EXPECT_EQ(EnglishTexts(TallyWarnings(tally)),
            std::vector<std::string>{"1 record that the table marks in use was left out"});
  tally.damaged = 1;
  tally.damagedShown = 1;
  EXPECT_EQ(EnglishTexts(TallyWarnings(tally)),
            (std::vector<std::string>{"1 record of the table is damaged; it is shown as far as it could be read",
                                      "1 more record that the table marks in use was left out"}));
  tally.damaged = 5;
  tally.damagedShown = 2;
  tally.leftOut = {70, 71};
  tally.zerosInUsedRange = 3;
  EXPECT_EQ(EnglishTexts(TallyWarnings(tally)),
            (std::vector<std::string>{"3 records of the table are damaged; what they hold was left out",
                                      "2 records of the table are damaged; they are shown as far as they could be read",
                                      "2 more records that the table marks in use were left out",
                                      "3 records among the table's records in use hold only zeros; without the "
                                      "table's bitmap, whether they were in use is not known"}));
}

}  // namespace
}  // namespace veltrum::scan::detail
