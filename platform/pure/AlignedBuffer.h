// A zero-initialised byte buffer whose start is aligned for unbuffered (O_DIRECT) reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace veltrum::platform {

class AlignedBuffer {
 public:
  // Direct I/O needs the start aligned to the device's logical block; 4096 covers every
  // block size we accept.
  static constexpr std::size_t kDefaultAlignment = 4096;

  AlignedBuffer() = default;
  explicit AlignedBuffer(std::size_t size, std::size_t alignment = kDefaultAlignment) {
    Allocate(size, alignment);
  }
  AlignedBuffer(AlignedBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer() { std::free(data_); }

  // Replaces the contents with size zero bytes; throws std::bad_alloc on failure.
  void Allocate(std::size_t size, std::size_t alignment = kDefaultAlignment) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    if (size == 0) return;
    // posix_memalign needs a power of two that is a multiple of the pointer size.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, rounded) != 0) throw std::bad_alloc();
    std::memset(p, 0, rounded);
    data_ = static_cast<std::uint8_t*>(p);
    size_ = size;
  }

  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::span<std::uint8_t> Span() { return {data_, size_}; }
  std::span<const std::uint8_t> Span() const { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace veltrum::platform
