// Named stream lists.
#include "dragdrop/Containers.h"

namespace veltrum::dragdrop {

std::size_t TStreamList::AddNamed(IStreamPtr stream, std::u16string name) {
  Changing();
  streams_.push_back({std::move(name), std::move(stream)});
  return streams_.size() - 1;
}

void TStreamList::Delete(std::size_t index) {
  Changing();
  streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TStreamList::Clear() {
  Changing();
  streams_.clear();
}

void TStreamList::Assign(TStreamList& source) {
  if (&source == this) return;
  Clear();
  streams_ = std::move(source.streams_);
  source.streams_.clear();
}

}  // namespace veltrum::dragdrop
