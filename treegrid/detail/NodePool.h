// The node pool of one tree: fixed-size, 8-byte aligned, zero-filled blocks carved
// from large chunks, with a free list for blocks given back. One allocation per
// million nodes instead of one per node, and no per-block header, keeps a node with
// 37 bytes of data near 112 bytes. Reset() returns every chunk at once (Clear).
//
// Under AddressSanitizer a free block is poisoned, so a read after OnFreeNode is
// reported as it would be with one heap block per node.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace veltrum::grid::detail {

class NodePool {
 public:
  NodePool();
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Blocks of `size` bytes (rounded up to 8); only while no block is live.
  void SetBlockSize(std::size_t size);
  std::size_t BlockSize() const { return blockSize_; }

  void* Allocate();  // zero-filled
  void Free(void* block);
  // Forgets every block, live or free, and returns the memory.
  void Reset();
  std::size_t LiveCount() const { return live_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // One chunk of zero-filled memory (defined with the pool's code, which alone makes
  // and reads chunks).
  class Chunk;
  void AddChunk();

  std::size_t blockSize_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::byte* cursor_ = nullptr;     // next never-used block of the newest chunk
  std::byte* chunkEnd_ = nullptr;
  std::size_t nextChunkBlocks_ = 64;
  FreeBlock* freeList_ = nullptr;
  std::size_t live_ = 0;
};

}  // namespace veltrum::grid::detail
