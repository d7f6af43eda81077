// The shared path and day-count helpers over the cases their private copies disagreed on:
// trailing slashes, the root, bare names, names that are not UTF-8, and a folder whose
// name is a prefix of its sibling's.
#include <gtest/gtest.h>

#include <string>

#include "platform/DayCount.h"
#include "platform/FileNames.h"
#include "platform/PathParts.h"

namespace veltrum::platform {
namespace {

TEST(PathParts, FolderOf) {
  const struct {
    std::string path, folder;
  } cases[] = {
      {"/home/ann/file.txt", "/home/ann"}, {"/home/ann/dir/", "/home/ann"}, {"/home//ann", "/home"},
      {"/file", "/"},                      {"/", "/"},                      {"//", "/"},
      {"name", "."},                       {"", "."},                       {"dir/name", "dir"},
      {"/caf\xe9/\xff.txt", "/caf\xe9"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(PathParts, BelowAFolder) {
  const struct {
    std::string path, folder;
    bool orBelow, strictly;
  } cases[] = {
      {"/a/b", "/a", true, true},          {"/a", "/a", true, false},        {"/a/", "/a", true, false},
      {"/a", "/a/", true, false},          {"/a/b", "/a/", true, true},      {"/ab", "/a", false, false},
      {"/a", "/a/b", false, false},        {"/usr/bin/x", "/", true, true},  {"/", "/", true, false},
      {"relative", "", false, false},      {"", "", true, false},            {"sub/x", "sub", true, true},
      {"/caf\xe9/x", "/caf\xe9", true, true}, {"/caf\xe9x", "/caf\xe9", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " in " + c.folder);
    EXPECT_EQ(IsPathOrBelow(c.path, c.folder), c.orBelow);
    EXPECT_EQ(IsStrictlyBelow(c.path, c.folder), c.strictly);
    // A record's name holds the invalid bytes as escaped units: the answer is the same.
    EXPECT_EQ(IsPathOrBelow(DecodeFileName(c.path), DecodeFileName(c.folder)), c.orBelow);
  }
}

TEST(DayCount, CivilDatesAndTheEpoch) {
  const struct {
    std::int64_t year;
    unsigned month, day;
    std::int64_t dayCount;
  } cases[] = {
      {1899, 12, 30, 0},     {1900, 1, 1, 2},       {1970, 1, 1, kUnixEpochDay}, {2000, 2, 29, 36585},
      {2000, 3, 1, 36586},   {1900, 3, 1, 61},      {1600, 2, 29, -109512},      {9999, 12, 31, 2958465},
      {1, 1, 1, -693593},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day) + kUnixEpochDay, c.dayCount) << c.year << "-" << c.month << "-" << c.day;
}

}  // namespace
}  // namespace veltrum::platform
