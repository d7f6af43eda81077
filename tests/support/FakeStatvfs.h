// A statvfs answer as a file system would give it, for the space rules' tables.
#pragma once

#include <sys/statvfs.h>

namespace veltrum::testing {

inline struct statvfs FakeStatvfs(fsblkcnt_t blocks, fsblkcnt_t free, fsblkcnt_t available, unsigned long fragment,
                                  unsigned long block = 4096) {
  struct statvfs answer {};
  answer.f_blocks = blocks;
  answer.f_bfree = free;
  answer.f_bavail = available;
  answer.f_frsize = fragment;
  answer.f_bsize = block;
  return answer;
}

}  // namespace veltrum::testing
