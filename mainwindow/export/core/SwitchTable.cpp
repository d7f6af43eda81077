#include "mainwindow/export/core/SwitchTable.h"

#include <QString>

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "platform/pure/AsciiText.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow::exports {
namespace {

using C = TSwitchConversion;
using l10n::TranslatedLater;
using S = TSwitchSection;
using X = TExportSwitches;

constexpr std::size_t kUsageColumn = 27;  // the descriptions start after the longest spelling

const TSwitchRow kSwitches[] = {
    {"export", S::Export, C::Text, "", &X::Export, "FILE",
     TranslatedLater("CSV of files and folders; %d and %t stand for date and time")},
    {"exportfiletypes", S::Export, C::Text, "", &X::ExportFileTypes, "FILE",
     TranslatedLater("CSV of the space per file type")},
    {"filter", S::Export, C::Text, "", &X::Filter, "TEXT",
     TranslatedLater("include only what the search filter matches")},
    {"filterexclude", S::Export, C::Text, "", &X::FilterExclude, "TEXT",
     TranslatedLater("leave out what the search filter matches")},
    {"exportfolders", S::Export, C::OnUnlessZero, "1", &X::ExportFolders, "", TranslatedLater("no folder rows")},
    {"exportfiles", S::Export, C::OnUnlessZero, "1", &X::ExportFiles, "", TranslatedLater("no file rows")},
    {"sortby", S::Export, C::Number, "0", &X::SortBy, "N",
     TranslatedLater("folders: 1 by size, 2 by allocated size, else by name")},
    {"sortbyfiletypes", S::Export, C::Number, "1", &X::SortByFileTypes, "N",
     TranslatedLater("file types: 1 by size (default), 2 by allocated size, else by extension")},
    {"exportmftrecno", S::Export, C::OnWhenNonZero, "0", &X::ExportMftRecNo, "",
     TranslatedLater("record-number columns")},
    {"exportalldates", S::Export, C::OnWhenNonZero, "0", &X::ExportAllDates, "",
     TranslatedLater("last-access and creation dates")},
    {"exportallsizes", S::Export, C::OnWhenNonZero, "0", &X::ExportAllSizes, "",
     TranslatedLater("the folders' own sizes")},
    {"exportsplitfilename", S::Export, C::OnWhenNonZero, "0", &X::ExportSplitFileName, "",
     TranslatedLater("root, folder, name and extension columns")},
    {"exportdrivecapacity", S::Export, C::OnWhenNonZero, "0", &X::ExportDriveCapacity, "",
     TranslatedLater("the drive's capacity")},
    {"exportpercentofparent", S::Export, C::OnUnlessZero, "0", &X::ExportPercentOfParent, "",
     TranslatedLater("percent of the parent folder")},
    {"exportmaxdepth", S::Export, C::Number, "0", &X::ExportMaxDepth, "N",
     TranslatedLater("levels below each exported row (0: all)")},
    {"dumpmftfile", S::Export, C::Text, "", &X::DumpMftFile, "FILE",
     TranslatedLater("save the file table of an NTFS volume (\".mft\" is added)")},
    {"debug", S::Other, C::OnWhenOne, "", &X::Debug, "", TranslatedLater("write a debug log")},
    {"admin", S::Other, C::OnWhenOne, "", &X::Admin, "", TranslatedLater("restart with root's rights first")},
    {"setlanguage", S::Other, C::Verb, "", {}, "CODE", TranslatedLater("store the interface language and end")},
    {"uninstall", S::Other, C::Verb, "", {}, "", TranslatedLater("remove the desktop entries and end")},
    {"help", S::Other, C::OnWhenGiven, "", &X::Help, "", TranslatedLater("show this text"), "-h"},
    {"runningas", S::Hidden, C::OnWhenOne, "", &X::RunningAs, "", ""},
    {"substlist", S::Hidden, C::Text, "", &X::SubstList, "", ""},
    {"networklist", S::Hidden, C::Text, "", &X::NetworkList, "", ""},
};

// Built by appending: GCC 12 reports a false overlap for a short literal + string at -O3.
std::string Spelling(const TSwitchRow& row) {
  std::string spelling;
  if (!row.ShortForm.empty()) spelling.append(row.ShortForm).append(", ");
  const bool flag = row.Conversion == C::OnUnlessZero || row.Conversion == C::OnWhenNonZero;
  spelling.append(row.Conversion == C::Verb ? "-" : "--").append(row.Name);
  if (flag) return spelling.append(row.Default == "0" ? "=1" : "=0");  // what changes the flag
  if (!row.Value.empty()) spelling.append(row.Conversion == C::Verb ? " " : "=").append(row.Value);
  return spelling;
}

}  // namespace

scan::TDriveSwitchLists TExportSwitches::HandedOverDrives() const {
  return scan::ParseDriveSwitches(SubstList, NetworkList);
}

std::span<const TSwitchRow> SwitchTable() { return kSwitches; }

std::string UsageLine(const TSwitchRow& row) {
  std::string line = "  ";
  line.append(Spelling(row));
  line.resize(std::max(kUsageColumn + 2, line.size() + 1), ' ');
  return line.append(l10n::Translate(QString::fromUtf8(row.Help.data(), static_cast<qsizetype>(row.Help.size())))
                         .toStdString())
      .append("\n");
}

const TSwitchRow* FindSwitch(std::string_view name) {
  for (const TSwitchRow& row : kSwitches) {
    if (row.Conversion != C::Verb && platform::EqualsIgnoringAsciiCase(name, row.Name)) return &row;
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow::exports
