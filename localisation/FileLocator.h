// Finds catalogues appended to the program's own executable and shares opened
// catalogues among the text domains that use the same file.
//
// Appended-catalogue table, inside the executable (integers 64-bit little-endian):
// a 39-byte begin marker; B is the offset just after it. The end marker follows the
// table, within the executable's last 64 KiB; the 8 bytes before it hold the first
// entry's offset relative to B. An entry
// at X holds the next entry's offset relative to B (0 ends the table), the catalogue's
// data offset relative to B, its size, and from X + 24 up to the next entry the
// catalogue's path relative to the executable's folder in UTF-8, padded with blanks.
#pragma once

#include <QString>

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "localisation/MoFile.h"

namespace veltrum::l10n {

struct TEmbeddedFileInfo {
  std::int64_t offset = 0;  // file offset of the catalogue's first byte
  std::int64_t size = 0;
};

// Orders names without regard to case, as the appended-catalogue list compares them.
struct CaseInsensitiveLess {
  bool operator()(const QString& a, const QString& b) const {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  }
};

class TFileLocator {
 public:
  TFileLocator() = default;
  TFileLocator(const TFileLocator&) = delete;
  TFileLocator& operator=(const TFileLocator&) = delete;
  ~TFileLocator();

  // Reads the appended-catalogue table of the executable, searching back from its end
  // (the program's own image is not read). A missing or damaged table leaves the list
  // shorter or empty; nothing is reported.
  void Analyze(const std::string& executablePath);

  // The offset of the signature's first occurrence, or 0 when it does not occur.
  static std::int64_t FindSignaturePos(std::string_view signature, std::istream& stream);

  // True when the path names an appended catalogue (the executable's folder must
  // match exactly, the rest without regard to case).
  bool FileExists(const QString& filename) const;

  // The shared catalogue of the path, its Users count raised by one. Raises
  // ETCIOError when it cannot be opened.
  TMoFile* GetMoFile(const QString& filename);
  void ReleaseMoFile(TMoFile* mofile);

  const QString& BaseDirectory() const { return basedirectory; }
  const std::string& ExecutablePath() const { return executablePath_; }
  const std::map<QString, TEmbeddedFileInfo, CaseInsensitiveLess>& FileList() const {
    return filelist;
  }
  std::size_t OpenCatalogueCount() const;

 private:
  const TEmbeddedFileInfo* FindEmbedded(const QString& filename) const;

  std::string executablePath_;
  QString basedirectory;  // with a trailing "/"
  std::map<QString, TEmbeddedFileInfo, CaseInsensitiveLess> filelist;
  mutable std::mutex MoFilesCS;
  std::map<std::string, std::unique_ptr<TMoFile>> MoFiles;
};

// The marker texts, joined at run time so the program's own image never holds them.
std::string BeginMarker();
std::string EndMarker();

}  // namespace veltrum::l10n
