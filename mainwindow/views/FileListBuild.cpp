#include "mainwindow/views/FileListBuild.h"

#include <algorithm>

#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

// A listed record as its sort key: larger sizes first, then the order it was met in
// (target by target, each in its list's order), so the result never depends on the
// sort algorithm's handling of ties. The order also locates the record (list number in
// the top bits, position below), which keeps a candidate at 16 bytes.
struct TCandidate {
  std::uint64_t Size;
  std::uint64_t Order;
};

constexpr int kPositionBits = 40;
constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;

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
         scan::MatchFilters(record, *request.Filters, request.PathMode, request.FolderSizes);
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
  if (!limited) {
    std::size_t total = 0;
    for (const scan::TRecordList* list : lists) total += list ? list->size() : 0;
    all.reserve(total);
  }
  for (std::size_t listIndex = 0; listIndex < lists.size(); ++listIndex) {
    const scan::TRecordList* list = lists[listIndex];
    if (list == nullptr || result.Cancelled) continue;
    const std::uint64_t listOrder = static_cast<std::uint64_t>(listIndex) << kPositionBits;
    for (std::size_t position = 0; position < list->size(); ++position) {
      const std::uint64_t order = listOrder | position;
      const scan::PMFT_RECORD record = (*list)[position];
      if (position % kFileListPollEvery == 0 && poll && !poll()) {
        result.Cancelled = true;
        break;
      }
      if (record == nullptr) continue;
      const std::uint64_t size = scan::SubtreeTotal(*record, false);
      if (limited && !top.Admits(size)) continue;
      if (!IsCandidate(record, request)) continue;
      if (limited) {
        top.Offer({size, order});
      } else {
        all.push_back({size, order});
        result.TotalSize += scan::CountedSize(*record);  // summed while the record is at hand
      }
    }
  }
  std::vector<TCandidate>& chosen = limited ? top.Entries() : all;
  std::sort(chosen.begin(), chosen.end(), Before);
  result.Records.reserve(chosen.size());
  for (const TCandidate& candidate : chosen) {
    const scan::PMFT_RECORD record = (*lists[candidate.Order >> kPositionBits])[candidate.Order & kPositionMask];
    result.Records.push_back(record);
    if (limited) result.TotalSize += scan::CountedSize(*record);
  }
  return result;
}

}  // namespace veltrum::mainwindow
