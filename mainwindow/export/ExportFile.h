// An export's output file, written whole or not at all.
//
// The bytes go to a new file beside the target through a buffer; Commit flushes,
// closes (which can report a failed write) and renames it over the target. A file not
// committed (a failed write, a full disk, an exception on the way) is removed when the
// object goes, so no truncated export is ever left under the chosen name and an
// existing file of that name survives a failed export. Only a regular file (or one a
// symbolic link names) is replaced.
//
// A stream is written into as it comes, never replaced: the target "-" (standard
// output), a character device (/dev/null) or a FIFO, directly or through a symbolic
// link; that is how a run is timed or chained to another tool. Folders, sockets and
// block devices are refused. Every failure throws EExportError naming the target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace veltrum::mainwindow::exports {

class TExportFile {
 public:
  // Creates the temporary file in the target's folder; bufferSize bytes are gathered
  // before each write.
  TExportFile(std::string target, std::size_t bufferSize);
  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  void Write(std::string_view bytes);
  void Commit();

  const std::string& Target() const { return target_; }

 private:
  void OpenStream(platform::UniqueFd fd);
  void Flush();
  [[noreturn]] void Fail(const char* action, int error) const;

  std::string target_;  // the name asked for
  std::string path_;    // the file written: the target, or the regular file it links to
  std::string temporary_;  // empty for a stream
  platform::UniqueFd fd_;
  std::string buffer_;
  std::size_t bufferSize_;
  bool committed_ = false;
  bool stream_ = false;  // written into directly: no temporary file, no rename
};

// The folder part of a file name ("" when it has none).
std::string FolderOf(std::string_view fileName);

// Creates the folder of fileName with every missing parent; a failure is left to the
// file's creation to report.
void MakeFolderOf(std::string_view fileName);

}  // namespace veltrum::mainwindow::exports
