// The stream interface data objects hand out for stream media, and the in-memory
// stream behind it. A stream is shared (a data object and a consumer may both hold
// it); one thread uses it at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace veltrum::dragdrop {

class IStream {
 public:
  enum class TOrigin { Begin, Current, End };
  virtual ~IStream() = default;
  // The number of bytes read (0 at the end); false when the read failed.
  virtual bool Read(std::span<std::byte> buffer, std::size_t& read) = 0;
  virtual bool Write(std::span<const std::byte> data, std::size_t& written) = 0;
  virtual bool Seek(std::int64_t offset, TOrigin origin, std::uint64_t* newPosition = nullptr) = 0;
  // The stream's size in bytes (its statistics without the name); false when unknown.
  virtual bool Stat(std::uint64_t& size) = 0;
};

using IStreamPtr = std::shared_ptr<IStream>;

class TMemoryStream : public IStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

  bool Read(std::span<std::byte> buffer, std::size_t& read) override;
  bool Write(std::span<const std::byte> data, std::size_t& written) override;
  bool Seek(std::int64_t offset, TOrigin origin, std::uint64_t* newPosition = nullptr) override;
  bool Stat(std::uint64_t& size) override;

  const std::vector<std::byte>& Bytes() const { return bytes_; }
  std::uint64_t Position() const { return position_; }

 private:
  std::vector<std::byte> bytes_;
  std::uint64_t position_ = 0;
};

// Wraps a stream left at its end so that a consumer that reads first reads from the
// start; seeking, statistics and copying otherwise pass through.
class TFixedStreamAdapter : public IStream {
 public:
  explicit TFixedStreamAdapter(IStreamPtr stream) : stream_(std::move(stream)) {}
  bool Read(std::span<std::byte> buffer, std::size_t& read) override;
  bool Write(std::span<const std::byte> data, std::size_t& written) override { return stream_->Write(data, written); }
  bool Seek(std::int64_t offset, TOrigin origin, std::uint64_t* newPosition = nullptr) override;
  bool Stat(std::uint64_t& size) override { return stream_->Stat(size); }
  // Copies up to count bytes into target in chunks of at most 1 MiB; a write that
  // reports success with fewer bytes than were read is a failure, and so is an
  // exception on either side.
  bool CopyTo(IStream& target, std::uint64_t count, std::uint64_t* readTotal, std::uint64_t* writtenTotal);

 private:
  IStreamPtr stream_;
  bool hasSeeked_ = false;
};

inline constexpr std::size_t StreamChunkSize = 1024 * 1024;

}  // namespace veltrum::dragdrop
