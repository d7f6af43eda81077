// The position cache and the one worker thread shared by every tree of the process.
//
// Safety rules: the worker reads a tree only between taking it off the list (under the
// list lock, where it also becomes the current tree) and clearing the current tree;
// every change of a tree's structure or heights on the UI thread first stops the
// validation and waits until the worker has left that tree. The worker never writes
// to a tree: it builds the cache aside and posts it to the UI thread, where it is
// applied only if nothing changed meanwhile (a generation number). A destroyed tree
// drops the posted result with its other posted events.
#include "treegrid/BaseGridTree.h"

#include "platform/toolkit/ApplicationException.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/BoundedWait.h"
#include "platform/DebugLog.h"
#include "platform/Threads.h"

namespace veltrum::grid {

namespace {

class TWorker {
 public:
  // Raises std::system_error when the thread cannot start (platform/Threads.h).
  TWorker() : thread_(platform::StartThread([this] { Execute(); })) {}
  ~TWorker() {
    {
      std::lock_guard guard(lock_);
      terminate_ = true;
    }
    work_.notify_all();
    thread_.join();
  }
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  void AddTree(TBaseGridTree* tree, std::uint32_t visibleCount, std::uint64_t generation,
               const std::atomic<bool>* stop) {
    {
      std::lock_guard guard(lock_);
      for (Job& job : waiters_)
        if (job.tree == tree) {
          job.visibleCount = visibleCount;
          job.generation = generation;
          job.stop = stop;
          return;
        }
      waiters_.push_back({tree, visibleCount, generation, stop});
    }
    work_.notify_all();
  }

  // Returns whether the tree was queued or being validated; with Wait, returns only
  // once the worker has left the tree.
  bool RemoveTree(TBaseGridTree* tree, bool wait) {
    std::unique_lock guard(lock_);
    bool found = false;
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it)
      if (it->tree == tree) {
        waiters_.erase(it);
        found = true;
        break;
      }
    found = found || current_ == tree;
    if (wait) platform::AwaitOwnThreads(released_, guard, [&] { return current_ != tree; });
    return found;
  }

  std::size_t QueuedCount(const TBaseGridTree* tree) {
    std::lock_guard guard(lock_);
    std::size_t count = 0;
    for (const Job& job : waiters_) count += job.tree == tree;
    return count;
  }

 private:
  struct Job {
    TBaseGridTree* tree;
    std::uint32_t visibleCount;
    std::uint64_t generation;
    const std::atomic<bool>* stop;
  };

  void Execute() {
    for (;;) {
      Job job{};
      {
        std::unique_lock guard(lock_);
        platform::AwaitOwnThreads(work_, guard, [&] { return terminate_ || !waiters_.empty(); });
        if (terminate_) return;
        job = waiters_.front();
        waiters_.pop_front();
        // Becoming the current tree under the same lock leaves no gap in which the
        // tree could be destroyed unnoticed.
        current_ = job.tree;
      }
      try {
        Validate(job);
      } catch (...) {
        // Not even the failure could be handed over (no memory left): the tree keeps
        // walking without the cache, and nothing may leave the worker's body.
      }
      {
        std::lock_guard guard(lock_);
        current_ = nullptr;
      }
      released_.notify_all();
    }
  }

  // Builds the tree's cache aside and hands it to the UI thread.
  static void Validate(const Job& job) {
    auto cache = std::make_shared<TBaseGridTree::TCache>();
    bool complete = false;
    try {
      complete = job.tree->BuildPositionCache(*cache, job.visibleCount, *job.stop);
    } catch (...) {
      // The tree keeps walking without the cache, and the failure is raised on the UI
      // thread, where the application handles what its events raise.
      complete = false;
      toolkit::HandleApplicationException(std::current_exception());
    }
    TBaseGridTree* tree = job.tree;
    const std::uint64_t generation = job.generation;
    QMetaObject::invokeMethod(
        tree, [tree, cache, complete, generation] { tree->ApplyCacheValidation(std::move(*cache), complete, generation); },
        Qt::QueuedConnection);
  }

  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable released_;
  std::deque<Job> waiters_;
  TBaseGridTree* current_ = nullptr;
  bool terminate_ = false;
  std::thread thread_;  // last: starts once every field above is ready
};

// The worker lives while trees hold it; only the UI thread creates and ends it.
struct TWorkerHolder {
  std::unique_ptr<TWorker> worker;
  int references = 0;
};

TWorkerHolder& Holder() {
  static TWorkerHolder holder;
  return holder;
}

}  // namespace

void AddWorkerReference() {
  TWorkerHolder& holder = Holder();
  ++holder.references;
  if (holder.worker) return;
  try {
    holder.worker = std::make_unique<TWorker>();
  } catch (const std::exception& error) {
    // No thread or no memory for it: the trees walk their rows without the cache, and
    // the next tree tries again.
    platform::DebugLog(std::string("GridTrees - no position worker: ") + error.what());
  }
}

void ReleaseWorkerReference() {
  TWorkerHolder& holder = Holder();
  // The last tree ends the worker; the next tree makes a new one.
  if (--holder.references <= 0) {
    holder.references = 0;
    holder.worker.reset();
  }
}

bool WorkerRunning() { return Holder().worker != nullptr; }

std::size_t WorkerQueuedCount(const TBaseGridTree* tree) {
  return Holder().worker ? Holder().worker->QueuedCount(tree) : 0;
}

// ---- The tree's side ----------------------------------------------------------------------

std::uint32_t TBaseGridTree::GetCacheEntryCount() const {
  if (FVisibleCount <= 1) return 0;
  return (FVisibleCount + PositionCacheStep - 1) / PositionCacheStep;
}

bool TBaseGridTree::BuildPositionCache(TCache& Cache, std::uint32_t VisibleCount, const std::atomic<bool>& Stop) const {
  Cache.clear();
  const std::uint32_t entries = VisibleCount <= 1 ? 0 : (VisibleCount + PositionCacheStep - 1) / PositionCacheStep;
  Cache.resize(entries);
  std::uint32_t index = 0;
  std::uint32_t top = 0;
  std::uint32_t count = 0;
  PGridNode node = GetFirstVisibleNoInit(nullptr, true, false);
  while (node && !Stop.load(std::memory_order_relaxed) && index < Cache.size()) {
    if (count % PositionCacheStep == 0) Cache[index++] = {node, top};
    top += OwnRowHeight(node);
    PGridNode next = GetNextVisibleNoInit(node, true);
    if (!next) break;
    node = next;
    ++count;
  }
  if (Stop.load(std::memory_order_relaxed)) return false;
  if (index < Cache.size()) Cache.resize(index);
  return count > 0;
}

void TBaseGridTree::ApplyCacheValidation(TCache Cache, bool Complete, std::uint64_t Generation) {
  // Heights that vary may have been measured since the ranges were taken; the scroll
  // bars follow them here, never from the worker.
  if (Complete && HasMisc(toVariableNodeHeight)) UpdateScrollBars(true);
  if (Generation != FCacheGeneration) return;  // stopped or changed since the request
  FPositionCache = std::move(Cache);
  const bool use = Complete && !(FStates & tsValidationNeeded);
  DoStateChange(use ? tsUseCache : 0, tsValidating | tsStopValidation);
  // A cache that went stale while it was built is not used: the rows may have moved
  // under an open editor, which goes back to the focused cell.
  if (Complete && !use) UpdateEditorBounds();
}

void TBaseGridTree::StopCacheValidation(bool Wait) {
  // Fast path: nothing queued or running for this tree.
  if (!(FStates & (tsValidating | tsUseCache)) && (FStates & tsStopValidation)) return;
  DoStateChange(tsStopValidation, tsUseCache);
  FStopValidationFlag.store(true, std::memory_order_relaxed);
  ++FCacheGeneration;
  const bool wasValidating = FStates & tsValidating;
  if (Holder().worker) Holder().worker->RemoveTree(this, Wait);
  if (wasValidating) {
    DoStateChange(tsValidationNeeded, tsValidating);
  }
}

void TBaseGridTree::MarkCacheStale() {
  // A change is under way: the worker must not be reading the tree.
  StopCacheValidation(true);
  if ((FStates & tsValidationNeeded) && !(FStates & tsUseCache)) return;
  DoStateChange(tsValidationNeeded, tsUseCache);
}

void TBaseGridTree::RequestCacheValidation() {
  StopCacheValidation(true);
  if (!(FStates & tsValidationNeeded) || FVisibleCount <= PositionCacheStep || FDestroying) return;
  if (!Holder().worker) return;
  ++FCacheGeneration;
  FStopValidationFlag.store(false, std::memory_order_relaxed);
  DoStateChange(tsValidating, tsStopValidation | tsValidationNeeded);
  Holder().worker->AddTree(this, FVisibleCount, FCacheGeneration, &FStopValidationFlag);
}

namespace {
// The last cache entry not after the one asked for (`after` says whether an entry lies
// beyond it), with its top; nil and 0 when the first entry already lies beyond.
template <class After>
PGridNode LastEntryNotAfter(const TBaseGridTree::TCache& cache, After after, std::uint32_t& Top) {
  const auto beyond = std::partition_point(cache.begin(), cache.end(), [&](const auto& entry) { return !after(entry); });
  if (beyond == cache.begin()) {
    Top = 0;
    return nullptr;
  }
  Top = std::prev(beyond)->AbsoluteTop;
  return std::prev(beyond)->Node;
}
}  // namespace

PGridNode TBaseGridTree::FindCacheEntryForPosition(std::uint32_t Position, std::uint32_t& Top) const {
  return LastEntryNotAfter(FPositionCache, [&](const auto& entry) { return Position < entry.AbsoluteTop; }, Top);
}

PGridNode TBaseGridTree::FindCacheEntryForNode(PGridNode Node, std::uint32_t& Top) const {
  return LastEntryNotAfter(
      FPositionCache, [&](const auto& entry) { return CompareNodeOrder(entry.Node, Node, false) > 0; }, Top);
}

}  // namespace veltrum::grid
