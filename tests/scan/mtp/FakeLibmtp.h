// The state of the test program's own libmtp (FakeLibmtp.cpp): what the phone holds
// what its storage request returns and which folders it will not list.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace veltrum::testing {

inline constexpr std::uint32_t kReadableStorage = 0x10001;

struct FakeObject {
  std::uint32_t Id = 0;
  std::uint32_t Parent = 0;  // 0: the storage's top
  std::uint32_t Storage = kReadableStorage;
  std::string Name;
  std::uint64_t Size = 0;
  std::time_t Modified = 0;
  bool Folder = false;
};

struct FakeMtp {
  int StorageResult = 0;  // LIBMTP_Get_Storage's: 0 all, 1 partial, -1 failed
  std::vector<FakeObject> Objects;
  // Folders whose listing fails: nothing comes back, an error is on the stack.
  std::vector<std::uint32_t> FailingFolders;
};

FakeMtp& Fake();

}  // namespace veltrum::testing
