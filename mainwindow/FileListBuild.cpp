#include "mainwindow/FileListBuild.h"

#include <algorithm>

namespace veltrum::mainwindow {
namespace {

// A listed record with its sort key: larger sizes first, then the order it was met in
// (target by target, each in its list's order), so the result never depends on the
// sort algorithm's handling of ties.
struct TCandidate {
  std::uint64_t Size;
  std::uint64_t Order;
  scan::PMFT_RECORD Record;
};

bool Before(const TCandidate& a, const TCandidate& b) {
  return a.Size != b.Size ? a.Size > b.Size : a.Order < b.Order;
}

// Keeps the best `limit` candidates in a heap whose top is the worst of them.
class TTopN {
 public:
  explicit TTopN(std::size_t limit) : limit_(limit) { heap_.reserve(std::min<std::size_t>(limit, 1 << 20)); }
  // Whether a record of this size could enter the list at all: lets the walk skip the
  // filter for records that are too small once the list is full.
  bool Admits(std::uint64_t size) const { return heap_.size() < limit_ || size > heap_.front().Size; }
  void Offer(const TCandidate& candidate) {
    if (heap_.size() < limit_) {
      heap_.push_back(candidate);
      std::push_heap(heap_.begin(), heap_.end(), Before);
    } else if (Before(candidate, heap_.front())) {
      std::pop_heap(heap_.begin(), heap_.end(), Before);
      heap_.back() = candidate;
      std::push_heap(heap_.begin(), heap_.end(), Before);
    }
  }
  std::vector<TCandidate>& Entries() { return heap_; }

 private:
  std::size_t limit_;
  std::vector<TCandidate> heap_;
};

bool IsCandidate(const scan::TMFT_RECORD* record, const TFileListRequest& request) {
  if (record == nullptr || (!request.FoldersToo && scan::IsFolder(*record))) return false;
  return request.Filters == nullptr || request.Filters->empty() ||
         scan::MatchFilters(record, *request.Filters, request.PathMode);
}

}  // namespace

bool IsPathMode(std::u16string_view searchText, bool matchPathChecked) {
  return matchPathChecked || searchText.find(u'/') != std::u16string_view::npos;
}

bool HasFoldersOnlyTerm(const scan::TFilters_AND& filters) {
  for (const scan::TFilters_OR& term : filters) {
    for (const scan::TFilterItem& item : term) {
      if (item.foldersonly) return true;
    }
  }
  return false;
}

TFileListResult CollectFileList(std::span<const scan::TRecordList* const> lists, const TFileListRequest& request,
                                const TFileListPoll& poll) {
  TFileListResult result;
  const bool limited = request.Limit > 0;
  TTopN top(limited ? request.Limit : 0);
  std::vector<TCandidate> all;
  std::uint64_t order = 0;
  for (const scan::TRecordList* list : lists) {
    if (list == nullptr || result.Cancelled) continue;
    for (std::size_t position = 0; position < list->size(); ++position, ++order) {
      const scan::PMFT_RECORD record = (*list)[position];
      if (position % kFileListPollEvery == 0 && poll && !poll()) {
        result.Cancelled = true;
        break;
      }
      if (record == nullptr) continue;
      const std::uint64_t size = scan::FieldValue(record->SubFoldersTotSize);
      if (limited && !top.Admits(size)) continue;
      if (!IsCandidate(record, request)) continue;
      if (limited) {
        top.Offer({size, order, record});
      } else {
        all.push_back({size, order, record});
      }
    }
  }
  std::vector<TCandidate>& chosen = limited ? top.Entries() : all;
  std::sort(chosen.begin(), chosen.end(), Before);
  result.Records.reserve(chosen.size());
  for (const TCandidate& candidate : chosen) {
    result.Records.push_back(candidate.Record);
    result.TotalSize += scan::FieldValue(candidate.Record->FileSize);
  }
  return result;
}

}  // namespace veltrum::mainwindow
