// Makes the benchmark tree: FOLDER/dA/dB/dC with FILES files in every leaf folder.
// Usage: dirscan_tree FOLDER TOP MID LEAF FILES. One file in ten holds 1000 bytes, the
// rest are empty, so the tree is large in entries and small on the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Folder(int parent, const std::string& name) {
  if (::mkdirat(parent, name.c_str(), 0755) != 0) {
    std::perror(name.c_str());
    std::exit(1);
  }
}

// "d7", "f12": built by appending, which GCC 12 does not misread as overlapping copies.
std::string Named(char kind, int number) {
  std::string name(1, kind);
  name += std::to_string(number);
  return name;
}

int Open(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(name.c_str());
    std::exit(1);
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: dirscan_tree FOLDER TOP MID LEAF FILES\n");
    return 2;
  }
  const int top = std::atoi(argv[2]), mid = std::atoi(argv[3]), leaf = std::atoi(argv[4]),
            files = std::atoi(argv[5]);
  static const char kData[1000] = {};
  int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return 1;
  for (int a = 0; a < top; ++a) {
    const std::string an = Named('d', a);
    Folder(root, an);
    int afd = Open(root, an);
    for (int b = 0; b < mid; ++b) {
      const std::string bn = Named('d', b);
      Folder(afd, bn);
      int bfd = Open(afd, bn);
      for (int c = 0; c < leaf; ++c) {
        const std::string cn = Named('d', c);
        Folder(bfd, cn);
        int cfd = Open(bfd, cn);
        for (int f = 0; f < files; ++f) {
          const std::string fn = Named('f', f);
          int fd = ::openat(cfd, fn.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
          if (fd < 0) return 1;
          if (f % 10 == 0 && ::write(fd, kData, sizeof kData) != sizeof kData) return 1;
          ::close(fd);
        }
        ::close(cfd);
      }
      ::close(bfd);
    }
    ::close(afd);
  }
  ::close(root);
  return 0;
}
