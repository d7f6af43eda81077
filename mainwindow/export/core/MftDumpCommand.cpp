#include "mainwindow/export/core/MftDumpCommand.h"

#include <ostream>
#include <streambuf>

#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/export/core/ExportSwitches.h"
#include "platform/Files.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/ShownInput.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"
#include "scan/VolumeAccess.h"

namespace veltrum::mainwindow::exports {
namespace {

constexpr std::size_t kDumpBuffer = 1 << 20;

// An output stream buffer that hands everything to the replacement file, which buffers.
class TReplacementBuffer final : public std::streambuf {
 public:
  explicit TReplacementBuffer(platform::FileReplacement& file) : file_(file) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    WriteExport(file_, std::string_view(data, static_cast<std::size_t>(count)));
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    WriteExport(file_, std::string_view(&byte, 1));
    return c;
  }

 private:
  platform::FileReplacement& file_;
};

TDumpResult Outcome(TDumpOutcome outcome, std::string fileName, platform::TMessageText message) {
  return TDumpResult{outcome, std::move(fileName), std::move(message)};
}

// The file's failure, or the volume's (or running out of memory), in the user's words.
platform::TMessageText DumpFailure(const std::exception& error) {
  if (dynamic_cast<const EExportError*>(&error) != nullptr) return ExportFailureMessage(error);
  return scan::FailureMessage(error);
}

void WriteDump(const scan::TVolumeSource& volume, const std::string& fileName, const TDumpSeams& seams) {
  platform::FileReplacement file(fileName, kDumpBuffer, platform::StreamTargets::WrittenInto);
  CheckExport(file);  // a file that cannot be made is told before the volume is read
  scan::TNTFS_FILES engine(volume, seams.ShiftHeld, seams.ShiftBeep);
  engine.OnProgress = seams.OnProgress;
  TReplacementBuffer buffer(file);
  std::ostream stream(&buffer);
  // A failed write leaves the stream with the file's own error, not a bare bad bit.
  stream.exceptions(std::ios::badbit | std::ios::failbit);
  engine.SaveFileToStream(engine.GetMFTRecord(), stream, true);
  CommitExport(file);
}

}  // namespace

std::string CommandLineDumpFileName(std::string_view fileNameTemplate) {
  std::string name = ExpandDateTimeMacros(fileNameTemplate);
  if (FileExtension(name).empty()) name += ".mft";
  return name;
}

std::optional<scan::TVolumeSource> DumpedVolume(scan::TScanTargetType type, const std::string& path,
                                                const scan::TVolumeAccess& volumes) {
  if (path.empty() || !scan::CanDumpFileTable(type, path) || !volumes.NtfsVolumeOf) return std::nullopt;
  const std::optional<std::string> device = volumes.NtfsVolumeOf(path);
  if (!device || device->empty()) return std::nullopt;
  return scan::TVolumeSource{*device, platform::DecodeFileName(path), 0};
}

TDumpResult DumpMFTFile(const TDumpRequest& request, const TDumpSeams& seams) {
  if (seams.IsElevated && !seams.IsElevated()) {
    return Outcome(TDumpOutcome::NotElevated, {},
                   platform::Said("Please restart Veltrum as root to dump the MFT of a volume"));
  }
  if (!request.Volume) return Outcome(TDumpOutcome::NotNtfs, {}, platform::Said("Please select an NTFS formatted drive"));
  std::string fileName;
  if (request.CommandLineMode) {
    // The name template is for paths that name files: a device or FIFO given as the
    // target would otherwise turn into a new file beside it ("/dev/full.mft").
    const std::string named = ExpandDateTimeMacros(request.FileNameTemplate);
    const platform::FileKind kind = platform::KindOf(named);
    if (kind != platform::FileKind::Missing && kind != platform::FileKind::Regular) {
      return Outcome(TDumpOutcome::Failed, named,
                     platform::Said("Cannot create %1: it is %2")
                         .Text(platform::ShownInput(named))
                         .Part(platform::KindWords(kind)));
    }
    fileName = CommandLineDumpFileName(request.FileNameTemplate);
    MakeFolderOf(fileName);
  } else {
    const std::optional<std::string> chosen = seams.ChooseFileName ? seams.ChooseFileName() : std::nullopt;
    if (!chosen) return Outcome(TDumpOutcome::Cancelled, {}, platform::Said("MFT dump cancelled"));
    fileName = *chosen;
    if (platform::KindOf(fileName) != platform::FileKind::Missing &&
        !(seams.ConfirmOverwrite && seams.ConfirmOverwrite(fileName))) {
      return Outcome(TDumpOutcome::Declined, fileName, platform::Said("MFT dump cancelled"));
    }
  }
  if (seams.Starting) seams.Starting();
  try {
    WriteDump(*request.Volume, fileName, seams);
  } catch (const std::exception& error) {
    return Outcome(TDumpOutcome::Failed, fileName, DumpFailure(error));
  }
  return Outcome(TDumpOutcome::Written, fileName,
                 platform::Said("MFT dumped to file %1").Text(platform::ShownInput(fileName)));
}

}  // namespace veltrum::mainwindow::exports
