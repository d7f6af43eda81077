// Targets no scan can read fail with an error that names them, and never hang: what a
// path is decides how it is read, before its extension does.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/dirscan/TestTree.h"

namespace veltrum::scan {
namespace {

using testing::TempFolder;

// Runs the scan on its own thread and gives its failure (empty when it succeeded).
// A scan that waits on its target is a failure of its own; the process then ends, as a
// blocked thread cannot be taken back.
platform::TMessageText ScanFailure(std::function<std::unique_ptr<TNTFS_FILES>()> makeEngine) {
  auto run = std::async(std::launch::async, [&]() -> platform::TMessageText {
    try {
      std::unique_ptr<TNTFS_FILES> engine = makeEngine();
      engine->ProcessMFTRecords(true);
      return engine->WasError ? engine->ErrorMEssage : platform::TMessageText();
    } catch (const EScanError& error) {
      return error.Message();
    }
  });
  if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    std::fprintf(stderr, "the scan hangs on its target\n");
    std::_Exit(1);
  }
  return run.get();
}

std::string ScanError(std::function<std::unique_ptr<TNTFS_FILES>()> makeEngine) {
  return ScanFailure(std::move(makeEngine)).English();
}

std::string SlowScanError(const std::string& path) {
  return ScanError([&] { return std::make_unique<TNTFS_FILES>(TSlowSource{platform::DecodeFileName(path)}, false); });
}

std::string DumpScanError(const std::string& path) {
  return ScanError([&] { return std::make_unique<TNTFS_FILES>(TDumpSource{path}, false); });
}

std::string VolumeScanError(const std::string& path) {
  return ScanError([&] { return std::make_unique<TNTFS_FILES>(TVolumeSource{path, platform::DecodeFileName(path), 0}, false); });
}

// A listening Unix socket at path, closed with the object.
class SocketFile {
 public:
  explicit SocketFile(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~SocketFile() { ::close(fd_); }

 private:
  int fd_;
};

TEST(UnusableTargets, FifoSocketAndDeviceFailClearlyAsCsvOrDump) {
  TempFolder folder;
  const std::string fifo = folder.Path() + "/fifo.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifoDump = folder.Path() + "/fifo.mft";
  ASSERT_EQ(::mkfifo(fifoDump.c_str(), 0600), 0);
  const std::string socket = folder.Path() + "/s.csv";
  SocketFile listening(socket);
  // A character device reached through a link named like an export.
  const std::string device = folder.Path() + "/null.csv";
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);

  for (const std::string& path : {fifo, socket, device}) {
    const std::string error = SlowScanError(path);
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  EXPECT_NE(SlowScanError(fifo).find("FIFO"), std::string::npos);
  EXPECT_NE(SlowScanError(device).find("character device"), std::string::npos);
  for (const std::string& path : {fifoDump, device}) {
    const std::string error = DumpScanError(path);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

TEST(UnusableTargets, FilesThatHoldNoVolumeFailClearly) {
  TempFolder folder;
  // A whole-disk image: a partition table in its first sector, an NTFS volume nowhere
  // at the start.
  const std::string disk = folder.Path() + "/disk.img";
  testing::WriteFileOfSize(folder / "disk.img", 1 << 20);
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(disk.c_str(), "r+b"), &std::fclose);
    ASSERT_TRUE(file);
    std::fseek(file.get(), 510, SEEK_SET);
    std::fputc(0x55, file.get());
    std::fputc(0xAA, file.get());
  }
  for (const std::string& error : {SlowScanError(disk), VolumeScanError(disk)}) {
    EXPECT_NE(error.find(disk), std::string::npos) << error;
  }
  EXPECT_NE(SlowScanError(disk).find("holds no NTFS volume"), std::string::npos);
  const std::string missing = folder.Path() + "/missing";
  EXPECT_NE(SlowScanError(missing).find(missing), std::string::npos);
}

// A failure is a message whose words are a template the catalogue translates, with the
// path (and the system's reason) as arguments, never inside the words.
TEST(UnusableTargets, FailuresNameTheirPathAsAnArgument) {
  TempFolder folder;
  const std::string fifo = folder.Path() + "/fifo.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = folder.Path() + "/notes.txt";
  testing::WriteFile(text, "notes");
  const std::string shortDump = folder.Path() + "/short.mft";
  testing::WriteFile(shortDump, std::string(600, 'F'));
  const std::string missing = folder.Path() + "/missing";
  const std::pair<std::string, std::function<std::unique_ptr<TNTFS_FILES>()>> cases[] = {
      {missing, [&] { return std::make_unique<TNTFS_FILES>(TSlowSource{platform::DecodeFileName(missing)}, false); }},
      {fifo, [&] { return std::make_unique<TNTFS_FILES>(TSlowSource{platform::DecodeFileName(fifo)}, false); }},
      {text, [&] { return std::make_unique<TNTFS_FILES>(TSlowSource{platform::DecodeFileName(text)}, false); }},
      {fifo, [&] { return std::make_unique<TNTFS_FILES>(TDumpSource{fifo}, false); }},
      {shortDump, [&] { return std::make_unique<TNTFS_FILES>(TDumpSource{shortDump}, false); }},
      {missing, [&] {
         return std::make_unique<TNTFS_FILES>(TVolumeSource{missing, platform::DecodeFileName(missing), 0}, false);
       }},
  };
  for (const auto& [path, makeEngine] : cases) {
    const platform::TMessageText failure = ScanFailure(makeEngine);
    SCOPED_TRACE(failure.English());
    EXPECT_EQ(failure.Singular().find(folder.Path()), std::string::npos);
    EXPECT_NE(failure.Singular().find("%1"), std::string::npos);
    ASSERT_FALSE(failure.Arguments().empty());
    EXPECT_NE(failure.Arguments()[0].Text.find(path), std::string::npos);
  }
}

TEST(UnusableTargets, AFolderNamedLikeAnExportIsScannedAsAFolder) {
  TempFolder folder;
  testing::MakeFolder(folder.Path(), "x.csv");
  testing::WriteFileOfSize(folder / "x.csv/inside", 7);
  TNTFS_FILES engine(TSlowSource{platform::DecodeFileName(folder.Path() + "/x.csv")}, false);
  engine.ProcessMFTRecords(true);
  EXPECT_FALSE(engine.WasError) << engine.ErrorMEssage.English();
  engine.CalculateDirSizes(true);
  EXPECT_EQ(engine.FFileList.size(), 2u);
  EXPECT_EQ(std::uint64_t(engine.FFileList.front()->SubFoldersTotSize), 7u);
}

}  // namespace
}  // namespace veltrum::scan
