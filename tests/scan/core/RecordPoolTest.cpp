// The storage behind records and names: slots never overlap, whichever threads take and
// give them back, names of every length keep their units, and freed slots (also those
// of a thread that has ended) are used again before new memory is carved.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "scan/MftRecord.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/RecordPrefaulter.h"

namespace veltrum::scan {
namespace {

// A record and a name stamped with their owner's number in every byte or unit.
struct Stamped {
  PMFT_RECORD record;
  std::uint32_t stamp;
};

std::u16string NameFor(std::uint32_t stamp) {
  // Lengths 1..255 in turn, so that every name size class is used.
  return std::u16string(1 + stamp % 255, static_cast<char16_t>(0x4000 + stamp % 0x3000));
}

Stamped MakeStamped(std::uint32_t stamp) {
  const PMFT_RECORD record = NewMFTRecord();
  std::memset(static_cast<void*>(record), static_cast<int>(stamp & 0xFF), sizeof(TMFT_RECORD));
  record->Filename = nullptr;
  SetRecordName(*record, NameFor(stamp));
  return {record, stamp};
}

// Checks the stamp and releases the record and its name.
void CheckAndFree(const Stamped& item) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(item.record);
  const std::size_t nameAt = offsetof(TMFT_RECORD, Filename);
  for (std::size_t i = 0; i < sizeof(TMFT_RECORD); ++i) {
    if (i == offsetof(TMFT_RECORD, FilenameLen) || (i >= nameAt && i < nameAt + sizeof(char16_t*))) continue;
    ASSERT_EQ(bytes[i], item.stamp & 0xFF) << "record " << item.stamp << " byte " << i;
  }
  ASSERT_EQ(RecordName(*item.record), NameFor(item.stamp)) << "record " << item.stamp;
  ASSERT_EQ(item.record->Filename[item.record->FilenameLen], 0);
  if (!detail::kRecordPoolUsesHeap) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(item.record->Filename) % alignof(char16_t), 0u);
  }
  FreeRecordName(*item.record);
  DisposeMFTRecord(item.record);
}

TEST(RecordPool, SlotsOfManyThreadsKeepTheirContents) {
  constexpr std::uint32_t kThreads = 4;
  constexpr std::uint32_t kPerThread = 20000;
  detail::RecordPrefaulter prefaulter(std::size_t(1) << 20, 2);  // faulting in beside the writers
  std::vector<std::vector<Stamped>> made(kThreads);
  {
    std::vector<std::jthread> threads;
    for (std::uint32_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&made, t] {
        for (std::uint32_t i = 0; i < kPerThread; ++i) made[t].push_back(MakeStamped(t * kPerThread + i));
      });
    }
  }
  // Each thread frees what another made, every other item, and makes new ones meanwhile.
  std::vector<std::vector<Stamped>> kept(kThreads);
  {
    std::vector<std::jthread> threads;
    for (std::uint32_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&made, &kept, t] {
        const std::vector<Stamped>& theirs = made[(t + 1) % kThreads];
        for (std::size_t i = 0; i < theirs.size(); ++i) {
          if (i % 2 == 0) {
            CheckAndFree(theirs[i]);
            kept[t].push_back(MakeStamped(kThreads * kPerThread + t * kPerThread + std::uint32_t(i)));
          } else {
            kept[t].push_back(theirs[i]);
          }
        }
      });
    }
  }
  for (const std::vector<Stamped>& items : kept) {
    for (const Stamped& item : items) CheckAndFree(item);
  }
}

// The record slots a thread carves from the first room of a fresh pool: they lie one
// after another until the room runs out.
std::size_t RecordSlotsInFreshRoom() {
  constexpr std::size_t kMostSlots = std::size_t(1) << 20;
  std::vector<std::byte*> slots;
  std::jthread([&slots] {
    do {
      slots.push_back(static_cast<std::byte*>(detail::AllocateRecordSlot()));
    } while (slots.size() < 2 || (slots.back() == slots[slots.size() - 2] + sizeof(TMFT_RECORD) && slots.size() < kMostSlots));
  }).join();
  for (std::byte* slot : slots) detail::ReleaseRecordSlot(slot);
  return slots.size() - 1;
}

// A thread that ends leaves the rest of its room to the next thread that needs room. A
// rest too small for the slot asked for must not be carved: the slot would reach into
// the room after it, where other slots lie. The rests left here run from nothing to
// more than the largest slot, a record at a time.
TEST(RecordPool, TheRestOfAnEndedThreadsRoomHoldsOnlyWholeSlots) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  constexpr std::size_t kLargest = detail::kMaxNameSlotUnits;
  ASSERT_TRUE(detail::ReturnRecordPoolMemory() || detail::RecordPoolMappedBytes() == 0);
  const std::size_t perRoom = RecordSlotsInFreshRoom();
  for (std::size_t fewer = 0; fewer * sizeof(TMFT_RECORD) <= kLargest * sizeof(char16_t); ++fewer) {
    ASSERT_TRUE(detail::ReturnRecordPoolMemory() || detail::RecordPoolMappedBytes() == 0);
    std::vector<void*> records;
    std::jthread([&] {
      for (std::size_t i = fewer; i < perRoom; ++i) records.push_back(detail::AllocateRecordSlot());
    }).join();
    std::array<char16_t*, 2> names{};
    std::jthread([&names] {
      for (std::size_t n = 0; n < names.size(); ++n) {
        names[n] = detail::AllocateNameSlot(kLargest);
        std::fill_n(names[n], kLargest, static_cast<char16_t>(u'a' + n));
      }
    }).join();
    for (std::size_t n = 0; n < names.size(); ++n) {
      EXPECT_EQ(std::u16string_view(names[n], kLargest), std::u16string(kLargest, static_cast<char16_t>(u'a' + n)))
          << "name " << n << " after a room " << fewer << " records short of full";
      detail::ReleaseNameSlot(names[n], kLargest);
    }
    for (void* record : records) detail::ReleaseRecordSlot(record);
  }
}

// A thread whose cache cannot be handed back when it ends (no thread-exit key is left,
// or no memory to arm one) keeps no cache from its first operation on: a slot kept in
// a cache nobody sees would not count as taken, and the pool's memory would be given
// back under it. Run in a child process, which may take every key.
TEST(RecordPoolDeathTest, AThreadThatCannotHandItsCacheBackKeepsNone) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pthread_key_t key{};
        while (::pthread_key_create(&key, nullptr) == 0) {
        }
        PMFT_RECORD record = nullptr;
        std::jthread([&record] { record = NewMFTRecord(); }).join();
        const bool kept = !detail::ReturnRecordPoolMemory();
        DisposeMFTRecord(record);
        std::exit(kept && detail::ReturnRecordPoolMemory() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(RecordPool, NamesAreCutAt255UnitsAndTerminated) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {254, 254}, {255, 255}, {256, 255}, {1000, 255}};
  for (const Case& c : cases) {
    std::u16string name(c.length, u'n');
    for (std::size_t i = 0; i < c.length; ++i) name[i] = static_cast<char16_t>(u'a' + i % 26);
    TMFT_RECORD record{};
    SetRecordName(record, name);
    EXPECT_EQ(FieldValue(record.FilenameLen), c.kept) << c.length;
    EXPECT_EQ(RecordName(record), std::u16string_view(name).substr(0, c.kept)) << c.length;
    EXPECT_EQ(record.Filename[c.kept], 0) << c.length;
    FreeRecordName(record);
    EXPECT_EQ(FieldValue(record.Filename), nullptr);
    EXPECT_EQ(FieldValue(record.FilenameLen), 0);
  }
  EXPECT_THROW(detail::AllocateNameSlot(detail::kMaxNameSlotUnits + 1), std::length_error);
}

TEST(RecordPool, NewRecordsAreZeroedWhenSlotsAreReused) {
  const PMFT_RECORD used = NewMFTRecord();
  std::memset(static_cast<void*>(used), 0xA5, sizeof(TMFT_RECORD));
  DisposeMFTRecord(used);
  const PMFT_RECORD fresh = NewMFTRecord();  // most likely the same slot
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(fresh);
  for (std::size_t i = 0; i < sizeof(TMFT_RECORD); ++i) ASSERT_EQ(bytes[i], 0) << i;
  DisposeMFTRecord(fresh);
  DisposeMFTRecord(nullptr);
}

// Makes and frees count records with names, as a scan and its teardown do.
void MakeAndFree(std::uint32_t count) {
  std::vector<Stamped> items;
  for (std::uint32_t i = 0; i < count; ++i) items.push_back(MakeStamped(i));
  for (const Stamped& item : items) CheckAndFree(item);
}

TEST(RecordPool, FreedSlotsAreUsedAgain) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  constexpr std::uint32_t kCount = 50000;
  std::size_t carved = 0;
  std::jthread([&carved] {
    MakeAndFree(kCount);
    carved = detail::RecordPoolCarvedBytes();
    MakeAndFree(kCount);  // the same thread again
    EXPECT_EQ(detail::RecordPoolCarvedBytes(), carved);
  }).join();
  EXPECT_GT(carved, 0u);
  // Threads that end hand their caches over: many short-lived ones need no new memory.
  for (int round = 0; round < 50; ++round) std::jthread([] { MakeAndFree(kCount / 25); }).join();
  EXPECT_EQ(detail::RecordPoolCarvedBytes(), carved);
  // Prefaulting readies memory without handing any out.
  detail::PrefaultRecordMemory(std::size_t(1) << 20);
  EXPECT_EQ(detail::RecordPoolCarvedBytes(), carved);
}

}  // namespace
}  // namespace veltrum::scan
