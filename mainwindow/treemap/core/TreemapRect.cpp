#include "mainwindow/treemap/core/TreemapRect.h"

namespace veltrum::mainwindow::treemap {

TctRectangle* TTreemapRectPool::Acquire() {
  ++inUse_;
  if (!free_.empty()) {
    TctRectangle* block = free_.back();
    free_.pop_back();
    return block;
  }
  if (usedInLastChunk_ == kChunk) {
    chunks_.push_back(std::make_unique_for_overwrite<TctRectangle[]>(kChunk));
    usedInLastChunk_ = 0;
  }
  return &chunks_.back()[usedInLastChunk_++];
}

void TTreemapRectPool::Release(TctRectangle* block) {
  if (block == nullptr) return;
  --inUse_;
  free_.push_back(block);
}

}  // namespace veltrum::mainwindow::treemap
