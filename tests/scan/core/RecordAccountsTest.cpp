// The accounts records keep of other records, as the pass keeps them: the extension
// records base records' lists name, asked while bases come in table order and while
// some come out of order.
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scan/detail/RecordAccounts.h"

namespace veltrum::scan::detail {
namespace {

TEST(ListAccount, AnswersWhateverOrderTheBasesCameIn) {
  TListAccount account;
  const std::uint64_t notRead[] = {kListNotRead};
  account.Add(30, std::vector<std::uint64_t>{31, 40});
  account.Add(50, notRead);
  account.Add(60, std::vector<std::uint64_t>{});   // a list naming only its own record
  account.Add(20, std::vector<std::uint64_t>{21});  // out of order
  account.Add(25, notRead);                         // out of order
  struct Question {
    std::uint64_t base, extension;
    TListAnswer answer;
  };
  const Question questions[] = {
      {30, 31, TListAnswer::Named},    {30, 40, TListAnswer::Named},    {30, 32, TListAnswer::NotNamed},
      {50, 51, TListAnswer::NotKnown}, {60, 61, TListAnswer::NotNamed}, {20, 21, TListAnswer::Named},
      {20, 22, TListAnswer::NotNamed}, {25, 26, TListAnswer::NotKnown}, {70, 71, TListAnswer::NotNamed},
  };
  for (const Question& q : questions) EXPECT_EQ(account.Answer(q.base, q.extension), q.answer) << q.base << " " << q.extension;
  for (const std::uint64_t base : {20, 25, 30, 50}) EXPECT_TRUE(account.NamesOthers(base)) << base;
  for (const std::uint64_t base : {21, 60, 70}) EXPECT_FALSE(account.NamesOthers(base)) << base;

  // The lists read after the pass replace their bases' marks; the rest stay.
  account.TakeLists({{50, {51}}, {25, {}}});
  EXPECT_EQ(account.Answer(50, 51), TListAnswer::Named);
  EXPECT_EQ(account.Answer(50, 52), TListAnswer::NotNamed);
  EXPECT_EQ(account.Answer(25, 26), TListAnswer::NotNamed);
  account.Add(10, std::vector<std::uint64_t>{11});
  EXPECT_EQ(account.TakeAll(), (std::vector<TListedExtension>{{10, 11}, {20, 21}, {30, 31}, {30, 40}, {50, 51}}));
  EXPECT_EQ(account.Answer(30, 31), TListAnswer::NotNamed) << "taken";
}

// The sequence numbers a list gives the records it names, and its base's own: kept
// whatever order the bases came in, and taken over by a list read after the pass.
TEST(ListAccount, KeepsTheSequenceNumbersOfItsReferences) {
  const auto reference = [](std::uint64_t number, std::uint64_t sequence) { return number | sequence << 48; };
  TListAccount account;
  const std::uint64_t notRead[] = {kListNotRead};
  account.Add(30, std::vector<std::uint64_t>{reference(31, 2)}, 7);
  account.Add(50, notRead, 3);
  account.Add(20, std::vector<std::uint64_t>{reference(21, 9)}, 4);  // out of order
  using Sequences = std::pair<std::optional<std::uint16_t>, std::optional<std::uint16_t>>;
  const auto asked = [&](std::uint64_t base, std::uint64_t extension) {
    const TListAccount::TSequences s = account.Sequences(base, extension);
    return Sequences{s.Extension, s.Base};
  };
  EXPECT_EQ(asked(30, 31), Sequences(2, 7));
  EXPECT_EQ(asked(30, 32), Sequences(std::nullopt, 7));
  EXPECT_EQ(asked(20, 21), Sequences(9, 4));
  EXPECT_EQ(asked(50, 51), Sequences(std::nullopt, 3));
  EXPECT_EQ(asked(60, 61), Sequences(std::nullopt, std::nullopt));
  account.TakeLists({{50, {reference(51, 5)}}});
  EXPECT_EQ(asked(50, 51), Sequences(5, 3));
}

}  // namespace
}  // namespace veltrum::scan::detail
