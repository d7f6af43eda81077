#include "scan/CommandLineSwitches.h"

#include "platform/Process.h"

namespace veltrum::scan {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

CommandLineSwitches::CommandLineSwitches(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

bool CommandLineSwitches::IsSwitch(std::string_view argument) {
  return argument.size() > 2 && argument.starts_with("--");
}

std::string CommandLineSwitches::GetSwitchValue(std::string_view name, std::string_view fallback) const {
  for (const std::string& argument : arguments_) {
    if (!IsSwitch(argument)) continue;
    const std::string_view body = std::string_view(argument).substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view switchName = body.substr(0, equals);
    if (!EqualsIgnoringCase(switchName, name)) continue;
    return equals == std::string_view::npos ? std::string("1") : std::string(body.substr(equals + 1));
  }
  return std::string(fallback);
}

std::string CommandLineSwitches::GetPlainArgument(int n) const {
  int seen = 0;
  for (const std::string& argument : arguments_) {
    if (IsSwitch(argument)) continue;
    if (++seen == n) return argument;
  }
  return {};
}

std::vector<std::string> CommandLineSwitches::GetSwitchArguments() const {
  std::vector<std::string> switches;
  for (const std::string& argument : arguments_) {
    if (IsSwitch(argument)) switches.push_back(argument);
  }
  return switches;
}

const CommandLineSwitches& ProcessCommandLine() {
  static const CommandLineSwitches commandLine(platform::ProcessArguments());
  return commandLine;
}

std::string GetSwitchValue(std::string_view name, std::string_view fallback) {
  return ProcessCommandLine().GetSwitchValue(name, fallback);
}

std::string GetPlainArgument(int n) { return ProcessCommandLine().GetPlainArgument(n); }

std::vector<std::string> GetSwitchArguments() { return ProcessCommandLine().GetSwitchArguments(); }

}  // namespace veltrum::scan
