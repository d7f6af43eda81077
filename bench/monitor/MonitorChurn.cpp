// monitor_churn FOLDER REMOVE CREATE COUNT
// What another program does to a folder the window follows: removes the files named
// REMOVE0 .. REMOVE{COUNT-1}, then creates as many one-byte files CREATE0 .. (either
// prefix "-" for none), as fast as the file system lets it. Prints the seconds it took; exits
// with 1 when a file could not be removed or created.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: monitor_churn FOLDER REMOVE CREATE COUNT\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string remove = argv[2], create = argv[3];
  const long count = std::strtol(argv[4], nullptr, 10);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; remove != "-" && i < count; ++i) {
    if (::unlink((folder + "/" + remove + std::to_string(i)).c_str()) != 0) return 1;
  }
  for (long i = 0; create != "-" && i < count; ++i) {
    const std::string path = folder + "/" + create + std::to_string(i);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    if (!written) return 1;
  }
  std::printf("%.4f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
