#include "scan/CommandLineSwitches.h"

#include "platform/pure/AsciiText.h"

namespace veltrum::scan {
namespace {

using platform::EqualsIgnoringAsciiCase;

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
    if (!EqualsIgnoringAsciiCase(switchName, name)) continue;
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

}  // namespace veltrum::scan
