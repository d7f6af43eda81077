#include "scan/CommandLineSwitches.h"

#include <gtest/gtest.h>

namespace veltrum::scan {
namespace {

TEST(CommandLineSwitches, SwitchValues) {
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {{"--DEBUG", "--debug=0"}, "debug", "1"},               // first match wins, bare reads 1
      {{"--export="}, "export", ""},                           // empty value, not the default
      {{"--substlist=/s=/data*"}, "substlist", "/s=/data*"},  // only the first "=" splits
      {{"/home/x", "-uninstall"}, "home/x", "dflt"},          // paths and single dashes are plain
      {{}, "debug", "dflt"},
      {{"--"}, "", "dflt"},                                    // a bare "--" is no switch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineSwitches(c.arguments).GetSwitchValue(c.name, "dflt"), c.expected) << c.name;
  }
}

TEST(CommandLineSwitches, PlainArgumentsAndSwitchArguments) {
  const CommandLineSwitches commandLine({"/media/usb stick", "--admin=1", "", "-setlanguage", "--debug"});
  EXPECT_EQ(commandLine.GetPlainArgument(1), "/media/usb stick");
  EXPECT_EQ(commandLine.GetPlainArgument(2), "");  // an empty argument still counts
  EXPECT_EQ(commandLine.GetPlainArgument(3), "-setlanguage");
  EXPECT_EQ(commandLine.GetPlainArgument(4), "");
  EXPECT_EQ(commandLine.GetSwitchArguments(), (std::vector<std::string>{"--admin=1", "--debug"}));
}

TEST(CommandLineSwitches, ValuesWithQuotesSurviveARestart) {
  const CommandLineSwitches commandLine({"--filter=\"a b\" c"});
  const CommandLineSwitches restarted(commandLine.GetSwitchArguments());
  EXPECT_EQ(restarted.GetSwitchValue("filter", ""), "\"a b\" c");
}

}  // namespace
}  // namespace veltrum::scan
