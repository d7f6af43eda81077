// The switch table with its defaults and conversions, the date and time macros and the
// numbered names of a several-root export.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <variant>

#include "mainwindow/export/core/CommandLineUsage.h"
#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/SwitchTable.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow::exports {
namespace {

TExportSwitches Read(std::vector<std::string> arguments) {
  return ReadExportSwitches(scan::CommandLineSwitches(std::move(arguments)));
}

TEST(ExportSwitches, DefaultsWithoutSwitches) {
  const TExportSwitches s = Read({"/home"});
  EXPECT_FALSE(s.CommandLineMode());
  EXPECT_TRUE(s.ExportFolders);
  EXPECT_TRUE(s.ExportFiles);
  EXPECT_EQ(s.SortBy, 0);
  EXPECT_EQ(s.SortByFileTypes, 1);
  EXPECT_FALSE(s.ExportMftRecNo || s.ExportAllDates || s.ExportAllSizes || s.ExportSplitFileName ||
               s.ExportDriveCapacity || s.ExportPercentOfParent);
  EXPECT_EQ(s.ExportMaxDepth, 0);
}

TEST(ExportSwitches, TextFlagsAndNumberFlagsReadDifferently) {
  // "00" is on for the text flags and off for the number flags; words are numbers 0.
  const TExportSwitches s = Read(
      {"--exportfolders=00", "--exportfiles=0", "--exportmftrecno=00", "--exportalldates=abc", "--exportallsizes=7",
       "--exportsplitfilename", "--exportpercentofparent=00", "--EXPORTDRIVECAPACITY=-1", "--sortbyfiletypes=abc",
       "--exportmaxdepth=abc", "--sortby=2", "--export=/o/x.csv", "--export=/o/ignored.csv"});
  EXPECT_TRUE(s.ExportFolders);
  EXPECT_FALSE(s.ExportFiles);
  EXPECT_FALSE(s.ExportMftRecNo);
  EXPECT_FALSE(s.ExportAllDates);
  EXPECT_TRUE(s.ExportAllSizes);
  EXPECT_TRUE(s.ExportSplitFileName);  // a bare switch reads "1"
  EXPECT_TRUE(s.ExportPercentOfParent);
  EXPECT_TRUE(s.ExportDriveCapacity);
  EXPECT_EQ(s.SortByFileTypes, 1);
  EXPECT_EQ(s.ExportMaxDepth, 0);
  EXPECT_EQ(s.SortBy, 2);
  EXPECT_EQ(s.Export, "/o/x.csv") << "the first occurrence wins";
  EXPECT_TRUE(s.CommandLineMode());
  EXPECT_TRUE(Read({"--dumpmftfile=/d/x"}).CommandLineMode());
  EXPECT_TRUE(Read({"--exportfiletypes=/d/t.csv"}).CommandLineMode());
}

// Every switch of the table, each read from the same texts: its own field takes the
// switch's conversion (text, on unless exactly "0", on when a non-zero number, number
// with the default for a word, on only when exactly "1", on when not empty), and every
// other field keeps its default.
TEST(ExportSwitches, EverySwitchReadsItsOwnFieldWithItsConversion) {
  enum Kind { Text, OnUnlessZero, OnWhenNonZero, Number, OnWhenOne, OnWhenGiven };
  struct Switch {
    const char* name;
    Kind kind;
    std::function<std::string(const TExportSwitches&)> field;
    std::string absent;  // the field without the switch
    std::string usage;   // its line in --help
  };
  const auto text = [](std::string TExportSwitches::*member) {
    return [member](const TExportSwitches& s) { return s.*member; };
  };
  const auto flag = [](bool TExportSwitches::*member) {
    return [member](const TExportSwitches& s) { return std::string(s.*member ? "on" : "off"); };
  };
  const auto number = [](int TExportSwitches::*member) {
    return [member](const TExportSwitches& s) { return std::to_string(s.*member); };
  };
  const Switch table[] = {
      {"export", Text, text(&TExportSwitches::Export), "",
       "  --export=FILE              CSV of files and folders; %d and %t stand for date and time\n"},
      {"exportfiletypes", Text, text(&TExportSwitches::ExportFileTypes), "",
       "  --exportfiletypes=FILE     CSV of the space per file type\n"},
      {"filter", Text, text(&TExportSwitches::Filter), "",
       "  --filter=TEXT              include only what the search filter matches\n"},
      {"filterexclude", Text, text(&TExportSwitches::FilterExclude), "",
       "  --filterexclude=TEXT       leave out what the search filter matches\n"},
      {"exportfolders", OnUnlessZero, flag(&TExportSwitches::ExportFolders), "on",
       "  --exportfolders=0          no folder rows\n"},
      {"exportfiles", OnUnlessZero, flag(&TExportSwitches::ExportFiles), "on",
       "  --exportfiles=0            no file rows\n"},
      {"sortby", Number, number(&TExportSwitches::SortBy), "0",
       "  --sortby=N                 folders: 1 by size, 2 by allocated size, else by name\n"},
      {"sortbyfiletypes", Number, number(&TExportSwitches::SortByFileTypes), "1",
       "  --sortbyfiletypes=N        file types: 1 by size (default), 2 by allocated size, else by extension\n"},
      {"exportmftrecno", OnWhenNonZero, flag(&TExportSwitches::ExportMftRecNo), "off",
       "  --exportmftrecno=1         record-number columns\n"},
      {"exportalldates", OnWhenNonZero, flag(&TExportSwitches::ExportAllDates), "off",
       "  --exportalldates=1         last-access and creation dates\n"},
      {"exportallsizes", OnWhenNonZero, flag(&TExportSwitches::ExportAllSizes), "off",
       "  --exportallsizes=1         the folders' own sizes\n"},
      {"exportsplitfilename", OnWhenNonZero, flag(&TExportSwitches::ExportSplitFileName), "off",
       "  --exportsplitfilename=1    root, folder, name and extension columns\n"},
      {"exportdrivecapacity", OnWhenNonZero, flag(&TExportSwitches::ExportDriveCapacity), "off",
       "  --exportdrivecapacity=1    the drive's capacity\n"},
      {"exportpercentofparent", OnUnlessZero, flag(&TExportSwitches::ExportPercentOfParent), "off",
       "  --exportpercentofparent=1  percent of the parent folder\n"},
      {"exportmaxdepth", Number, number(&TExportSwitches::ExportMaxDepth), "0",
       "  --exportmaxdepth=N         levels below each exported row (0: all)\n"},
      {"dumpmftfile", Text, text(&TExportSwitches::DumpMftFile), "",
       "  --dumpmftfile=FILE         save the file table of an NTFS volume (\".mft\" is added)\n"},
      {"debug", OnWhenOne, flag(&TExportSwitches::Debug), "off", "  --debug                    write a debug log\n"},
      {"admin", OnWhenOne, flag(&TExportSwitches::Admin), "off",
       "  --admin                    restart with root's rights first\n"},
      {"help", OnWhenGiven, flag(&TExportSwitches::Help), "off", "  -h, --help                 show this text\n"},
      {"runningas", OnWhenOne, flag(&TExportSwitches::RunningAs), "off", ""},  // never shown
      {"substlist", Text, text(&TExportSwitches::SubstList), "", ""},
      {"networklist", Text, text(&TExportSwitches::NetworkList), "", ""},
  };
  // The value after the switch name ("" is the bare switch, which reads "1"), and what
  // each kind makes of it; "=" marks the switch's own default.
  struct Input {
    const char* suffix;
    const char* asText;
    const char* asTextFlag;
    const char* asNumberFlag;
    const char* asNumber;
    const char* asOne;
    const char* asGiven;
  };
  const Input inputs[] = {
      {"", "1", "on", "on", "1", "on", "on"},          {"=0", "0", "off", "off", "0", "off", "on"},
      {"=00", "00", "on", "off", "0", "off", "on"},    {"=abc", "abc", "on", "off", "=", "off", "on"},
      {"=-2", "-2", "on", "on", "-2", "off", "on"},    {"=", "", "on", "off", "=", "off", "off"},
      {"=+7", "+7", "on", "on", "7", "off", "on"},     {"=7x", "7x", "on", "off", "=", "off", "on"},
      {"=01", "01", "on", "on", "1", "off", "on"},
  };
  for (const Switch& item : table) {
    for (const Input& input : inputs) {
      const std::string argument = std::string("--") + item.name + input.suffix;
      const TExportSwitches s = Read({"/target", argument});
      const char* expected[] = {input.asText,   input.asTextFlag, input.asNumberFlag,
                                input.asNumber, input.asOne,      input.asGiven};
      const std::string want = std::string(expected[item.kind]) == "=" ? item.absent : expected[item.kind];
      EXPECT_EQ(item.field(s), want) << argument;
      for (const Switch& other : table) {
        if (&other == &item) continue;
        EXPECT_EQ(other.field(s), other.absent) << argument << " changed " << other.name;
      }
    }
    EXPECT_EQ(item.field(Read({"/target"})), item.absent) << item.name;
    EXPECT_EQ(item.field(TExportSwitches()), item.absent) << item.name;
    EXPECT_NE(UsageText().find(item.usage), std::string::npos) << item.usage;
    EXPECT_EQ(UnknownSwitchError(scan::CommandLineSwitches({"--" + std::string(item.name) + "=1"})), "");
  }
  // The program's table has these rows, in this order, with these conversions, and
  // its usage lines are the ones above.
  const TSwitchConversion conversions[] = {TSwitchConversion::Text,          TSwitchConversion::OnUnlessZero,
                                           TSwitchConversion::OnWhenNonZero, TSwitchConversion::Number,
                                           TSwitchConversion::OnWhenOne,     TSwitchConversion::OnWhenGiven};
  std::size_t next = 0;
  for (const TSwitchRow& row : SwitchTable()) {
    if (std::holds_alternative<std::monostate>(row.Field)) continue;
    ASSERT_LT(next, std::size(table)) << row.Name;
    const Switch& item = table[next++];
    EXPECT_EQ(row.Name, item.name);
    EXPECT_EQ(row.Conversion, conversions[item.kind]) << item.name;
    if (row.Section != TSwitchSection::Hidden) {
      EXPECT_EQ(UsageLine(row), item.usage) << item.name;
    }
  }
  EXPECT_EQ(next, std::size(table));
}

TEST(ExportSwitches, TheTargetIsTheFirstPlainArgument) {
  EXPECT_EQ(Read({"--export=a.csv", "/first", "--sortby=1", "/second"}).Target, "/first");
  EXPECT_EQ(Read({"--export=a.csv"}).Target, "");
}

TEST(ExportSwitches, WhatTheProgramEntryAndAnElevatedRestartTakeFromTheSameRead) {
  // "-h" is help's short form; "--help=" asks for nothing.
  EXPECT_TRUE(Read({"/t", "-h"}).Help);
  EXPECT_TRUE(Read({"--HELP"}).Help);
  EXPECT_FALSE(Read({"--help=", "-help", "-H"}).Help);
  // Every switch as written goes to the elevated copy, the target and words not.
  EXPECT_EQ(Read({"/t", "--Debug", "--export=a b.csv", "-h", "--x=1=2"}).SwitchArguments,
            (std::vector<std::string>{"--Debug", "--export=a b.csv", "--x=1=2"}));
  // The drives the restarting instance saw, parsed from the two lists.
  const scan::TDriveSwitchLists drives =
      Read({"--substlist=/mnt/b/=/home/x*", "--networklist=/net=srv:/e*/n2=//h/s"}).HandedOverDrives();
  EXPECT_EQ(drives.SubstDriveRoots, std::vector<std::string>{"/mnt/b"});
  EXPECT_EQ(drives.SubstTargets, std::vector<std::string>{"/home/x"});
  EXPECT_EQ(drives.NetworkDriveRoots, (std::vector<std::string>{"/net", "/n2"}));
  EXPECT_EQ(drives.NetworkTargets, (std::vector<std::string>{"srv:/e", "//h/s"}));
}

TEST(ExportSwitches, SwitchesOutsideTheExportsAreKnownAndShown) {
  // Read by the debug log, elevation and an elevated restart; the hidden ones are never shown.
  const std::string usage = UsageText();
  for (const char* name : {"debug", "admin", "help", "runningas", "substlist", "networklist", "DEBUG"}) {
    EXPECT_EQ(UnknownSwitchError(scan::CommandLineSwitches({std::string("--") + name})), "") << name;
  }
  EXPECT_NE(UnknownSwitchError(scan::CommandLineSwitches({"--exprot=x.csv"})), "");
  EXPECT_NE(UnknownSwitchError(scan::CommandLineSwitches({"--uninstall"})), "");  // a word, not a switch
  for (const char* line : {"  --debug                    write a debug log\n",
                           "  --admin                    restart with root's rights first\n",
                           "  -setlanguage CODE          store the interface language and end\n",
                           "  -uninstall                 remove the desktop entries and end\n",
                           "  -h, --help                 show this text\n"}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(usage.find("runningas"), std::string::npos);
}

TEST(ExportSwitches, IntegerConversion) {
  EXPECT_EQ(SwitchInteger("12", 0), 12);
  EXPECT_EQ(SwitchInteger("-3", 0), -3);
  EXPECT_EQ(SwitchInteger("+4", 0), 4);
  EXPECT_EQ(SwitchInteger("4x", 9), 9);
  EXPECT_EQ(SwitchInteger("", 9), 9);
  EXPECT_EQ(SwitchInteger("99999999999", 9), 9);
}

TEST(ExportSwitches, DateAndTimeMacrosInAnyCase) {
  const platform::LocalDateTime at{.Year = 2024, .Month = 2, .Day = 29, .Hour = 7, .Minute = 5, .Second = 9};
  EXPECT_EQ(ExpandDateTimeMacros("/o/%d_%t.csv", at), "/o/20240229_070509.csv");
  EXPECT_EQ(ExpandDateTimeMacros("%D%T%d%x%", at), "2024022907050920240229%x%");
}

TEST(ExportSwitches, NumberedNamesOfFurtherRoots) {
  EXPECT_EQ(NumberedFileName("/o/report.csv", 0), "/o/report.csv");
  EXPECT_EQ(NumberedFileName("/o/report.csv", 1), "/o/report_1.csv");
  EXPECT_EQ(NumberedFileName("/o/report.x.csv", 12), "/o/report.x_12.csv");
  EXPECT_EQ(NumberedFileName("/o.d/report", 2), "/o.d/report_2");
  EXPECT_EQ(FileExtension("/o.d/report"), "");
  EXPECT_EQ(FileExtension("dump.MFT"), ".MFT");
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
