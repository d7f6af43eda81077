// How a window-mode export comes to its file name: the save dialog, preset with the
// program's suggested name, then the question whether an existing file is to be
// overwritten. The dialogs are seams, so the window passes its pickers and message
// boxes and tests pass answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalTime.h"

namespace veltrum::mainwindow::exports {

struct TFileChoiceSeams {
  // The save dialog, preset with a name; empty when cancelled.
  std::function<std::optional<std::string>(const std::string& suggested)> ChooseSaveFile;
  // "The file exists. Overwrite it?" true only for Yes.
  std::function<bool(const std::string& fileName)> ConfirmOverwrite;
};

// prefix + the local time as "yyyymmddhhnnss" + extension ("Veltrum_20240229070509.csv").
std::string SuggestedExportName(std::string_view prefix, std::string_view extension, const platform::LocalDateTime& local);
std::string SuggestedExportName(std::string_view prefix, std::string_view extension);

// The chosen name, or empty when the dialog was cancelled or the overwrite declined.
std::optional<std::string> ChooseExportFile(const std::string& suggested, const TFileChoiceSeams& seams);

}  // namespace veltrum::mainwindow::exports
