// The in-memory stream and the adapter that rewinds before the first read.
#include "dragdrop/Stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/DebugLog.h"

namespace veltrum::dragdrop {

bool TMemoryStream::Read(std::span<std::byte> buffer, std::size_t& read) {
  std::uint64_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  read = static_cast<std::size_t>(std::min<std::uint64_t>(available, buffer.size()));
  if (read) std::memcpy(buffer.data(), bytes_.data() + position_, read);
  position_ += read;
  return true;
}

bool TMemoryStream::Write(std::span<const std::byte> data, std::size_t& written) {
  if (position_ + data.size() > bytes_.size()) bytes_.resize(position_ + data.size());
  if (!data.empty()) std::memcpy(bytes_.data() + position_, data.data(), data.size());
  position_ += data.size();
  written = data.size();
  return true;
}

bool TMemoryStream::Seek(std::int64_t offset, TOrigin origin, std::uint64_t* newPosition) {
  std::int64_t base = origin == TOrigin::Begin ? 0
                      : origin == TOrigin::Current ? static_cast<std::int64_t>(position_)
                                                   : static_cast<std::int64_t>(bytes_.size());
  if (offset < 0 && -offset > base) return false;
  position_ = static_cast<std::uint64_t>(base + offset);
  if (newPosition) *newPosition = position_;
  return true;
}

bool TMemoryStream::Stat(std::uint64_t& size) {
  size = bytes_.size();
  return true;
}

bool TFixedStreamAdapter::Read(std::span<std::byte> buffer, std::size_t& read) {
  if (!hasSeeked_) {
    if (!stream_->Seek(0, TOrigin::Begin)) return false;
    hasSeeked_ = true;
  }
  return stream_->Read(buffer, read);
}

bool TFixedStreamAdapter::Seek(std::int64_t offset, TOrigin origin, std::uint64_t* newPosition) {
  hasSeeked_ = true;
  return stream_->Seek(offset, origin, newPosition);
}

bool TFixedStreamAdapter::CopyTo(IStream& target, std::uint64_t count, std::uint64_t* readTotal,
                                 std::uint64_t* writtenTotal) {
  std::uint64_t totalRead = 0, totalWritten = 0, remaining = count;
  bool ok = true;
  try {
    std::vector<std::byte> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, StreamChunkSize)));
    while (remaining > 0) {
      std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), remaining));
      std::size_t got = 0;
      if (!Read(std::span(buffer).first(want), got) || got == 0) break;
      totalRead += got;
      std::size_t written = 0;
      ok = target.Write(std::span<const std::byte>(buffer).first(got), written) && written == got;
      totalWritten += written;
      if (!ok) break;
      remaining -= written;
    }
  } catch (const std::exception& error) {
    // The copy is a call the other side makes: its failure is an answer, not an exception.
    platform::DebugLog(std::string("A stream copy failed: ") + error.what());
    ok = false;
  }
  if (readTotal) *readTotal = totalRead;
  if (writtenTotal) *writtenTotal = totalWritten;
  return ok;
}

}  // namespace veltrum::dragdrop
