#include "mainwindow/export/core/ExportFileChoice.h"

#include <cstdio>

#include "platform/Files.h"

namespace veltrum::mainwindow::exports {

std::string SuggestedExportName(std::string_view prefix, std::string_view extension, const platform::LocalDateTime& local) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.Year, local.Month, local.Day, local.Hour,
                local.Minute, local.Second);
  return std::string(prefix) + stamp + std::string(extension);
}

std::string SuggestedExportName(std::string_view prefix, std::string_view extension) {
  return SuggestedExportName(prefix, extension, platform::LocalDateTimeNow());
}

std::optional<std::string> ChooseExportFile(const std::string& suggested, const TFileChoiceSeams& seams) {
  std::optional<std::string> chosen = seams.ChooseSaveFile ? seams.ChooseSaveFile(suggested) : std::nullopt;
  if (!chosen || chosen->empty()) return std::nullopt;
  if (platform::KindOf(*chosen) != platform::FileKind::Missing &&
      !(seams.ConfirmOverwrite && seams.ConfirmOverwrite(*chosen))) {
    return std::nullopt;
  }
  return chosen;
}

}  // namespace veltrum::mainwindow::exports
