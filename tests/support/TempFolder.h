// A fresh folder for one test (or one suite), removed with everything below it when the
// object goes. The removal follows no symbolic link and leaves other file systems
// mounted below alone; it gives back the owner's rights to folders a test closed
// (chmod 0), and removes what a second user made in it when the test runs as root.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::testing {

class TempFolder {
 public:
  enum class Backing {
    // Under $TMPDIR (or /tmp): the machine's temporary folder, for tests that need
    // what a disk file system offers (hard links, extended attributes, O_DIRECT, the
    // blocks a file really takes) or that compare against it.
    TemporaryFolder,
    // Under /dev/shm where it is writable (else as TemporaryFolder): folders and files
    // are made and removed far faster there, which matters for tests that write many
    // files or very deep chains, and a sync costs nothing.
    Memory,
  };

  explicit TempFolder(Backing backing = Backing::TemporaryFolder);  // throws when none can be made
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Lets other users pass and read (mode 0755): for tests that act as a second user
  // inside the folder.
  void OpenToOthers() const;

 private:
  std::string path_;
};

}  // namespace veltrum::testing
