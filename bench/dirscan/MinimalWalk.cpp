// The folder scan's limit peer: the least a parallel walk of a folder tree must do —
// openat of each folder relative to its parent, getdents64, and one statx per entry
// with the scanner's mask and flags — on N threads sharing one stack of folders, and
// nothing else (no records, no names kept, no order). Prints
// "<entries> <allocated bytes>".
//
// Usage: minimal_walk FOLDER [THREADS] (default 8).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Folder {
  explicit Folder(int descriptor) : fd(descriptor) {}
  ~Folder() {
    if (fd >= 0) ::close(fd);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd;
};

struct Job {
  std::shared_ptr<Folder> parent;  // kept open while children still open through it
  std::string name;
};

struct Dirent64 {
  std::uint64_t ino;
  std::int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

class Walk {
 public:
  explicit Walk(int rootFd) { jobs_.push_back({std::make_shared<Folder>(rootFd), "."}); }

  void Run(unsigned threads) {
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back([this] { Worker(); });
    for (std::thread& thread : pool) thread.join();
  }

  std::uint64_t entries = 0, allocated = 0;

 private:
  void Worker() {
    std::vector<char> buffer(64 * 1024);
    std::vector<Job> found;
    std::uint64_t myEntries = 0, myAllocated = 0;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty() || busy_ == 0; });
        if (jobs_.empty()) break;
        job = std::move(jobs_.back());
        jobs_.pop_back();
        ++busy_;
      }
      List(job, buffer, found, myEntries, myAllocated);
      job.parent.reset();
      std::lock_guard lock(mutex_);
      --busy_;
      for (Job& child : found) jobs_.push_back(std::move(child));
      found.clear();
      ready_.notify_all();
    }
    std::lock_guard lock(mutex_);
    entries += myEntries;
    allocated += myAllocated;
  }

  static void List(const Job& job, std::vector<char>& buffer, std::vector<Job>& found, std::uint64_t& entries,
                   std::uint64_t& allocated) {
    const int fd = ::openat(job.parent->fd, job.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    auto folder = std::make_shared<Folder>(fd);
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS |
                          STATX_MTIME | STATX_ATIME | STATX_BTIME;
    for (;;) {
      const long got = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const Dirent64*>(buffer.data() + at);
        at += entry->reclen;
        const char* name = entry->name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        struct statx info;
        if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, mask, &info) != 0)
          continue;
        ++entries;
        allocated += info.stx_blocks * 512;
        if (S_ISDIR(info.stx_mode)) found.push_back({folder, name});
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Job> jobs_;
  unsigned busy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: minimal_walk FOLDER [THREADS]\n");
    return 2;
  }
  const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(argv[1]);
    return 1;
  }
  Walk walk(::dup(root));
  ::close(root);
  walk.Run(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 8);
  std::printf("%llu %llu\n", static_cast<unsigned long long>(walk.entries),
              static_cast<unsigned long long>(walk.allocated));
  return 0;
}
