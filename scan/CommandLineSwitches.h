// Reads the program's command line: switches written --name=value (a bare --name
// reads "1") and plain arguments (everything else, including "/paths" and the
// single-dash words "-uninstall" and "-setlanguage").
//
// The program entry reads the process's arguments into one of these once and turns them
// into switch values through its switch table; nothing else reads the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrum::scan {

class CommandLineSwitches {
 public:
  // The arguments after the program name, in order.
  explicit CommandLineSwitches(std::vector<std::string> arguments);

  // The value of the first switch whose name equals `name` without regard to case
  // (ASCII), or `fallback` when there is none. Later "=" belong to the value.
  std::string GetSwitchValue(std::string_view name, std::string_view fallback) const;

  // The n-th (from 1) argument that is not a switch; empty when there are fewer.
  std::string GetPlainArgument(int n) const;

  // Every switch argument in order, unchanged, ready to be passed as separate
  // arguments to a restarted instance (an argument vector, never a joined string).
  std::vector<std::string> GetSwitchArguments() const;

  const std::vector<std::string>& Arguments() const { return arguments_; }

  static bool IsSwitch(std::string_view argument);

 private:
  std::vector<std::string> arguments_;
};

}  // namespace veltrum::scan
