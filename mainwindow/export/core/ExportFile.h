// An export's output file, written whole or not at all: every export and dump goes
// through the platform's crash-safe replacement (platform/replacement/FileReplace.h: a hidden
// temporary file beside the target, synced and renamed over it), so a failed export
// leaves no partial file and an existing file of that name survives it. Standard
// output ("-"), a character device or a FIFO is written into as a stream instead. These
// helpers turn its failures into EExportError, which names the target and the system's
// reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/MessageText.h"
#include "platform/replacement/FileReplace.h"

namespace veltrum::mainwindow::exports {

// The buffer a CSV export writes its rows through.
inline constexpr std::size_t kCsvWriteBuffer = 64 * 1024;

// Each throws EExportError once the file has failed.
void CheckExport(const platform::FileReplacement& file);
void WriteExport(platform::FileReplacement& file, std::string_view bytes);
void CommitExport(platform::FileReplacement& file);
// The UTF-8 byte-order mark a CSV file begins with; a stream gets none, so that the
// tools reading it (cut, awk, grep) see the first field as it is.
void WriteByteOrderMark(platform::FileReplacement& file);

// Creates the folder of fileName with every missing parent; a failure is left to the
// file's creation to report.
void MakeFolderOf(std::string_view fileName);

// The whole copies that earlier writes into fileName's folder left when they were cut
// short during their copy into a hard-linked file, one line each naming where the whole
// content is: an export tells them, so the only whole copy of a report is not lost
// from sight.
std::vector<platform::TMessageText> WholeCopiesLeftNotes(const std::string& fileName);

}  // namespace veltrum::mainwindow::exports
