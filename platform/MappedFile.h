// A read-only, private memory mapping of a whole file, unmapped with its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// A whole file mapped read-only and private. An empty file has an empty view.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Which step failed, for the caller's message; errno holds the reason.
  enum class Failure { None, Open, Size, Map };
  Failure Open(const std::string& path);

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  void Unmap() noexcept;

  UniqueFd fd_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace veltrum::platform
