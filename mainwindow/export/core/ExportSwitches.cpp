#include "mainwindow/export/core/ExportSwitches.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow::exports {

namespace {

void ParseExportFilter(std::string_view text, scan::TFilters_AND& filters) {
  std::u16string units = platform::DecodeFileName(text);
  scan::UpperCaseInPlace(units);
  scan::ParseFilters(units, filters, true);
}

}  // namespace

TExportFilters::TExportFilters(std::string_view include, std::string_view exclude, scan::TFolderSizes folderSizes)
    : folderSizes_(folderSizes) {
  ParseExportFilter(include, include_);
  ParseExportFilter(exclude, exclude_);
}

TExportFilters::~TExportFilters() {
  scan::FreeFilters(include_);
  scan::FreeFilters(exclude_);
}

bool TExportFilters::Accepts(const scan::TMFT_RECORD& record) const {
  if (!include_.empty() && !scan::MatchFilters(&record, include_, true, folderSizes_)) return false;
  return exclude_.empty() || !scan::MatchFilters(&record, exclude_, true, folderSizes_);
}

int SwitchInteger(std::string_view text, int fallback) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return fallback;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
  return value;
}

namespace {

bool FlagOf(const TSwitchRow& row, std::string_view text) {
  switch (row.Conversion) {
    case TSwitchConversion::OnUnlessZero: return text != "0";
    case TSwitchConversion::OnWhenOne: return text == "1";
    case TSwitchConversion::OnWhenGiven: return !text.empty();
    default: return SwitchInteger(text, 0) != 0;
  }
}

// Fills the row's field from the switch's text (the row's default when it is absent).
void Store(const TSwitchRow& row, std::string_view text, TExportSwitches& switches) {
  if (const auto* member = std::get_if<std::string TExportSwitches::*>(&row.Field)) {
    switches.**member = std::string(text);
  } else if (const auto* flag = std::get_if<bool TExportSwitches::*>(&row.Field)) {
    switches.**flag = FlagOf(row, text);
  } else if (const auto* number = std::get_if<int TExportSwitches::*>(&row.Field)) {
    switches.**number = SwitchInteger(text, SwitchInteger(row.Default, 0));
  }
}

// The switch's text, or "1" when the row's short form is one of the arguments.
std::string TextOf(const TSwitchRow& row, const scan::CommandLineSwitches& switches) {
  if (!row.ShortForm.empty()) {
    const std::vector<std::string>& arguments = switches.Arguments();
    if (std::find(arguments.begin(), arguments.end(), row.ShortForm) != arguments.end()) return "1";
  }
  return switches.GetSwitchValue(row.Name, row.Default);
}

}  // namespace

TExportSwitches::TExportSwitches() {
  for (const TSwitchRow& row : SwitchTable()) Store(row, row.Default, *this);
}

TExportSwitches ReadExportSwitches(const scan::CommandLineSwitches& switches) {
  TExportSwitches result;
  result.Target = switches.GetPlainArgument(1);
  result.SwitchArguments = switches.GetSwitchArguments();
  for (const TSwitchRow& row : SwitchTable()) Store(row, TextOf(row, switches), result);
  return result;
}

std::string ExpandDateTimeMacros(std::string_view name, const platform::LocalDateTime& local) {
  char date[48];
  char time[48];
  std::snprintf(date, sizeof date, "%04d%02d%02d", local.Year, local.Month, local.Day);
  std::snprintf(time, sizeof time, "%02d%02d%02d", local.Hour, local.Minute, local.Second);
  std::string result;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && i + 1 < name.size()) {
      const char letter = name[i + 1];
      if (letter == 'd' || letter == 'D' || letter == 't' || letter == 'T') {
        result += letter == 'd' || letter == 'D' ? date : time;
        ++i;
        continue;
      }
    }
    result += name[i];
  }
  return result;
}

std::string ExpandDateTimeMacros(std::string_view name) { return ExpandDateTimeMacros(name, platform::LocalDateTimeNow()); }

std::string_view FileExtension(std::string_view name) {
  const std::string_view lastPart = platform::LastPartOf(name);
  const std::size_t dot = lastPart.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : lastPart.substr(dot);
}

std::string NumberedFileName(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  const std::string_view extension = FileExtension(name);
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  return std::string(stem) + "_" + std::to_string(n) + std::string(extension);
}

}  // namespace veltrum::mainwindow::exports
