#include "mainwindow/fileops/FileCommands.h"

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/ShownText.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow {
namespace {

using l10n::Translate;

bool AskBeforeOpening(std::size_t count, OpenedWindows what, CommandDialogs& dialogs) {
  return count <= kOpenWithoutAsking || dialogs.Confirm(ConfirmOpenText(count, what), false);
}

// A desktop without the program a command needs makes the command do nothing; the user
// is told so, once per command, with the first item it failed for.
void ReportNotStarted(CommandDialogs& dialogs, const QString& failure, const std::u16string& path) {
  dialogs.ReportError(failure.arg(formatting::ShownInput(path)));
}

}  // namespace

QString CopyPathText(std::span<const SelectionEntry> entries) {
  QString text;
  for (const SelectionEntry& entry : entries) {
    text += QString::fromStdU16String(entry.path);
    text += u'\n';
  }
  return text;
}

std::vector<ExploreStep> PlanExplore(std::span<const SelectionEntry> folders, std::span<const SelectionEntry> items) {
  std::vector<ExploreStep> steps;
  for (const SelectionEntry& folder : folders) {
    ExploreStep step{folder.path, std::nullopt};
    const std::u16string withSeparator = folder.path.ends_with(u'/') ? folder.path : folder.path + u'/';
    for (const SelectionEntry& item : items) {
      if (item.path != folder.path && platform::FolderWithSlash(item.path) == withSeparator) {
        step.selectItem = item.path;
        break;
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

QString ConfirmOpenText(std::size_t count, OpenedWindows what) {
  QString tail;
  switch (what) {
    case OpenedWindows::Items: tail = Translate(QStringLiteral("files or folders. Are you sure?")); break;
    case OpenedWindows::Terminals: tail = Translate(QStringLiteral("terminal windows. Are you sure?")); break;
    case OpenedWindows::FileManagers: tail = Translate(QStringLiteral("file manager windows. Are you sure?")); break;
  }
  return Translate(QStringLiteral("You are about to open")) + QLatin1Char(' ') + QString::number(count) +
         QLatin1Char(' ') + tail;
}

bool OpenItems(std::span<const SelectionEntry> items, platform::Launcher& launcher, CommandDialogs& dialogs) {
  if (items.empty() || !AskBeforeOpening(items.size(), OpenedWindows::Items, dialogs)) return false;
  const std::u16string* failed = nullptr;
  for (const SelectionEntry& item : items) {
    if (!launcher.OpenPath(NativePath(item.path)) && failed == nullptr) failed = &item.path;
  }
  if (failed != nullptr)
    ReportNotStarted(dialogs, Translate(QStringLiteral("No application of the desktop could open %1.")), *failed);
  return failed == nullptr;
}

bool ShowProperties(std::span<const SelectionEntry> items, platform::Launcher& launcher, CommandDialogs& dialogs) {
  // Every selected item is named, in whatever folder it lies.
  std::vector<std::string> paths;
  for (const SelectionEntry& item : items) paths.push_back(NativePath(item.path));
  if (paths.empty()) return false;
  if (launcher.ShowItemProperties(paths)) return true;
  ReportNotStarted(dialogs, Translate(QStringLiteral("No file manager could show the properties of %1.")),
                   items.front().path);
  return false;
}

bool OpenTerminals(std::span<const SelectionEntry> folders, platform::Launcher& launcher, CommandDialogs& dialogs) {
  if (folders.empty() || !AskBeforeOpening(folders.size(), OpenedWindows::Terminals, dialogs)) return false;
  const std::u16string* failed = nullptr;
  for (const SelectionEntry& folder : folders) {
    if (!launcher.OpenTerminal(NativePath(folder.path)) && failed == nullptr) failed = &folder.path;
  }
  if (failed != nullptr) {
    const QString failure = Translate(QStringLiteral("No terminal could be opened in %1 (no x-terminal-emulator)."));
    ReportNotStarted(dialogs, failure, *failed);
  }
  return failed == nullptr;
}

bool ExploreFolders(std::span<const SelectionEntry> folders, std::span<const SelectionEntry> items,
                    platform::Launcher& launcher, CommandDialogs& dialogs) {
  if (folders.empty() || !AskBeforeOpening(folders.size(), OpenedWindows::FileManagers, dialogs)) return false;
  std::optional<std::u16string> failed;
  for (const ExploreStep& step : PlanExplore(folders, items)) {
    const bool shown = step.selectItem ? launcher.ShowItems({NativePath(*step.selectItem)})
                                       : launcher.OpenPath(NativePath(step.folder));
    if (!shown && !failed) failed = step.folder;
  }
  if (failed) ReportNotStarted(dialogs, Translate(QStringLiteral("No file manager could show %1.")), *failed);
  return !failed;
}

bool StartNewInstance(const std::string& executable, platform::Launcher& launcher) {
  return launcher.StartProgram({executable}, {});
}

bool OpenInNewInstances(std::span<const SelectionEntry> folders, const std::string& executable,
                        platform::Launcher& launcher) {
  bool allStarted = !folders.empty();
  for (const SelectionEntry& folder : folders) {
    allStarted = launcher.StartProgram({executable, NativePath(folder.path)}, {}) && allStarted;
  }
  return allStarted;
}

}  // namespace veltrum::mainwindow
