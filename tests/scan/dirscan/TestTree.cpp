#include "tests/scan/dirscan/TestTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrum::scan::testing {
namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + " failed");
}

std::string Join(const std::string& root, const std::string& relative) { return root + "/" + relative; }

}  // namespace

void MakeFolder(const std::string& root, const std::string& relative) {
  const std::string path = Join(root, relative);
  Check(::mkdir(path.c_str(), 0755) == 0, "mkdir " + path);
}

void BuildMixedTree(const std::string& root) {
  MakeFolder(root, "a");
  MakeFolder(root, "a/b");
  MakeFolder(root, "a/empty");
  MakeFolder(root, "z");
  WriteFileOfSize(Join(root, "a/b/c.txt"), 5000);
  WriteFileOfSize(Join(root, "x.bin"), 100);
  WriteFileOfSize(Join(root, "a/linked"), 8192);
  Check(::link(Join(root, "a/linked").c_str(), Join(root, "z/linked-too").c_str()) == 0, "link");
  Check(::symlink("a", Join(root, "to-folder").c_str()) == 0, "symlink");
  Check(::symlink("x.bin", Join(root, "to-file").c_str()) == 0, "symlink");
  Check(::mkfifo(Join(root, "pipe").c_str(), 0644) == 0, "mkfifo");
  WriteFileOfSize(Join(root, "bad\xff\xfe name\x80.txt"), 10);
  MakeFolder(root, "folder\xc3\x28");
  WriteFileOfSize(Join(root, "folder\xc3\x28/inner"), 1);
  WriteFileOfSize(Join(root, ".hidden"), 3);
  WriteFileOfSize(Join(root, "read-only"), 4);
  ::chmod(Join(root, "read-only").c_str(), 0444);
  // A sparse file: 1 MiB apparent size, almost nothing allocated.
  veltrum::testing::WriteSparseFile(Join(root, "sparse"), 1 << 20);
  std::string chain = "chain";
  MakeFolder(root, chain);
  for (int i = 0; i < 300; ++i) {
    chain += "/c";
    MakeFolder(root, chain);
  }
  WriteFileOfSize(Join(root, chain + "/deep.txt"), 7);
}

void BuildDeepChain(const std::string& root, int depth) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(fd >= 0, "open " + root);
  for (int i = 0; i < depth; ++i) {
    Check(::mkdirat(fd, "d", 0755) == 0, "mkdirat");
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    Check(next >= 0, "openat");
    fd = next;
  }
  int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  Check(file >= 0, "create f");
  ::close(file);
  ::close(fd);
}

std::map<std::string, FindEntry> FindListing(const std::string& root) {
  int pipeFds[2];
  Check(::pipe(pipeFds) == 0, "pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execlp("find", "find", root.c_str(), "-mindepth", "1", "-printf", "%s %b %y %p\\0",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "find");
  std::map<std::string, FindEntry> result;
  std::size_t position = 0;
  while (position < output.size()) {
    std::size_t end = output.find('\0', position);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(position, end - position);
    position = end + 1;
    unsigned long long size = 0, blocks = 0;
    char type = 0;
    int consumed = 0;
    Check(std::sscanf(line.c_str(), "%llu %llu %c %n", &size, &blocks, &type, &consumed) == 3,
          "find line");
    result[line.substr(consumed)] = {size, blocks, type};
  }
  return result;
}

}  // namespace veltrum::scan::testing
