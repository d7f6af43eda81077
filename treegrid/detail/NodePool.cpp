#include "treegrid/detail/NodePool.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/HugePageChunk.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VELTRUM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELTRUM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VELTRUM_POISON(p, n) ((void)(p), (void)(n))
#define VELTRUM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace veltrum::grid::detail {

namespace {
// Chunks grow from 64 blocks to about 4 MiB: small trees stay small, big ones pay one
// allocation per ~37,000 nodes of 112 bytes.
constexpr std::size_t MaxChunkBytes = std::size_t{4} << 20;
}  // namespace

// One chunk of zero-filled memory: large chunks are their own 2 MiB-aligned mapping
// with huge pages asked for (one page fault per 2 MiB instead of per 4 KiB while a
// big tree is built), small ones come from calloc.
class NodePool::Chunk {
 public:
  explicit Chunk(std::size_t bytes);
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  std::byte* data() const { return data_; }
  std::size_t size() const { return bytes_; }

 private:
  struct FreeHeap {
    void operator()(std::byte* p) const { std::free(p); }
  };
  platform::HugePageChunk mapped_;
  std::unique_ptr<std::byte, FreeHeap> heap_;
  std::byte* data_ = nullptr;
  std::size_t bytes_ = 0;
};

NodePool::Chunk::Chunk(std::size_t bytes) : bytes_(bytes) {
  if (bytes >= platform::kHugePageBytes) {
    mapped_ = platform::HugePageChunk(bytes);
    if (mapped_) {
      data_ = mapped_.data();
      return;
    }
  }
  heap_.reset(static_cast<std::byte*>(std::calloc(bytes, 1)));
  if (!heap_) throw std::bad_alloc();
  data_ = heap_.get();
}

NodePool::NodePool() = default;

NodePool::~NodePool() { Reset(); }

void NodePool::SetBlockSize(std::size_t size) {
  assert(live_ == 0);
  size = (size + 7) & ~std::size_t{7};
  if (size < sizeof(FreeBlock)) size = sizeof(FreeBlock);
  if (size == blockSize_) return;
  Reset();
  blockSize_ = size;
}

void NodePool::AddChunk() {
  std::size_t bytes = nextChunkBlocks_ * blockSize_;
  // Fresh chunks are zero-filled by the system: new blocks need no memset.
  chunks_.push_back(std::make_unique<Chunk>(bytes));
  cursor_ = chunks_.back()->data();
  chunkEnd_ = cursor_ + bytes;
  VELTRUM_POISON(cursor_, bytes);
  if (nextChunkBlocks_ * blockSize_ * 2 <= MaxChunkBytes)
    nextChunkBlocks_ *= 2;
  else
    nextChunkBlocks_ = MaxChunkBytes / blockSize_;
}

void* NodePool::Allocate() {
  assert(blockSize_ > 0);
  void* block;
  if (freeList_) {
    VELTRUM_UNPOISON(freeList_, blockSize_);
    block = freeList_;
    freeList_ = freeList_->next;
    std::memset(block, 0, blockSize_);
  } else {
    if (cursor_ == chunkEnd_) AddChunk();
    block = cursor_;
    cursor_ += blockSize_;
    VELTRUM_UNPOISON(block, blockSize_);
  }
  ++live_;
  return block;
}

void NodePool::Free(void* block) {
  if (!block) return;
  auto* free = static_cast<FreeBlock*>(block);
  free->next = freeList_;
  freeList_ = free;
  // Allocate unpoisons a block before it reads the link.
  VELTRUM_POISON(block, blockSize_);
  --live_;
}

void NodePool::Reset() {
#if defined(__SANITIZE_ADDRESS__)
  // Unpoison before handing the memory back to the allocator.
  for (auto& chunk : chunks_) VELTRUM_UNPOISON(chunk->data(), chunk->size());
#endif
  chunks_.clear();
  cursor_ = chunkEnd_ = nullptr;
  freeList_ = nullptr;
  nextChunkBlocks_ = 64;
  live_ = 0;
}

}  // namespace veltrum::grid::detail
