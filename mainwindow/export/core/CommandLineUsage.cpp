#include "mainwindow/export/core/CommandLineUsage.h"

#include <QString>

#include <algorithm>
#include <array>
#include <utility>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/CommandLineDriver.h"
#include "mainwindow/export/core/SwitchTable.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::mainwindow::exports {

namespace {

using l10n::Translate;
using l10n::TranslatedLater;

// What a target can be, and how it is read.
constexpr std::array<std::pair<const char*, const char*>, 4> kTargets = {{
    {TranslatedLater("a folder or mount point"), TranslatedLater("read folder by folder")},
    {TranslatedLater("an NTFS block device or image"),
     TranslatedLater("read through its file table (needs read access)")},
    {TranslatedLater("a .mft dump or a .csv export"), TranslatedLater("read back")},
    {TranslatedLater("a portable-device path"), TranslatedLater("read from the device")},
}};

QString Words(const char* english) { return Translate(QString::fromUtf8(english)); }

// The kinds of target, their descriptions in a column after the longest.
QString TargetLines() {
  qsizetype column = 0;
  for (const auto& [what, how] : kTargets) column = std::max(column, Words(what).size());
  QString lines;
  for (const auto& [what, how] : kTargets)
    lines += QStringLiteral("  ") + Words(what).leftJustified(column + 3) + Words(how) + u'\n';
  return lines;
}

QString UsageLines(TSwitchSection section) {
  std::string lines;
  for (const TSwitchRow& row : SwitchTable()) {
    if (row.Section == section) lines += UsageLine(row);
  }
  return QString::fromStdString(lines);
}

QString ExitCodeLine(int code, const QString& meaning) {
  return QStringLiteral("  %1  %2\n").arg(code).arg(meaning);
}

// A line that refuses the arguments, with the way to call the program.
std::string WithUsageHint(const platform::TMessageText& refusal) {
  const platform::TMessageText line =
      platform::Said("%1 (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)").Part(refusal);
  return l10n::TranslateMessage(line).toStdString();
}

}  // namespace

std::string UsageText() {
  const QString usage = Translate(QStringLiteral("Usage:"));
  const QString indent(usage.size() + 1, u' ');
  QString text = usage + QStringLiteral(" veltrum [TARGET]\n") + indent +
                 QStringLiteral("veltrum --export=FILE.csv [--exportfiletypes=FILE.csv] [SWITCHES] TARGET\n") +
                 indent + QStringLiteral("veltrum --dumpmftfile=FILE TARGET\n\n");
  text += Translate(QStringLiteral("Without an export or dump switch the window opens and scans TARGET.")) +
          QStringLiteral("\n\n");
  text += Translate(QStringLiteral("TARGET is one of:")) + u'\n' + TargetLines() + u'\n';
  text += Translate(QStringLiteral("Export switches (an unattended run, no window):")) + u'\n' +
          UsageLines(TSwitchSection::Export) + u'\n';
  text += Translate(QStringLiteral("Other:")) + u'\n' + UsageLines(TSwitchSection::Other) + u'\n';
  text += Translate(QStringLiteral("Exit codes of an unattended run:")) + u'\n' +
          ExitCodeLine(kExitSuccess, Translate(QStringLiteral("success"))) +
          ExitCodeLine(kExitFailed, Translate(QStringLiteral("a scan, export or dump failed, or left something out"))) +
          ExitCodeLine(kExitNoTarget, Translate(QStringLiteral("nothing to scan, or arguments that make no sense")));
  return text.toStdString();
}

std::string UnknownSwitchError(const scan::CommandLineSwitches& arguments) {
  for (const std::string& argument : arguments.GetSwitchArguments()) {
    const std::string_view name = std::string_view(argument).substr(2, argument.find('=') - 2);
    if (FindSwitch(name) == nullptr)
      return WithUsageHint(platform::Said("unknown switch %1").Text(platform::QuotedInput("--" + std::string(name))));
  }
  return {};
}

std::string ExtraArgumentsError(const scan::CommandLineSwitches& arguments, std::string_view target) {
  const std::string extra = arguments.GetPlainArgument(2);
  if (extra.empty()) return {};
  return WithUsageHint(platform::Said("one target at most, but %1 follows %2")
                           .Text(platform::QuotedInput(extra))
                           .Text(platform::QuotedInput(target)));
}

}  // namespace veltrum::mainwindow::exports
