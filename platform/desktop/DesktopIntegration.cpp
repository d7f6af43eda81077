#include "platform/desktop/DesktopIntegration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/DesktopEntry.h"
#include "platform/DirectoryReader.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"
#include "platform/removal/FileDeletion.h"
#include "platform/replacement/FileReplace.h"

namespace veltrum::platform {
namespace {

constexpr char kMarker[] = "X-Veltrum-Integration";
constexpr char kCreatedKey[] = "X-Veltrum-Created=";
constexpr char kDesktopEntryFile[] = "applications/veltrum.desktop";
constexpr char kMimePackageFile[] = "mime/packages/veltrum-mft.xml";
constexpr char kFolderActionFile[] = "file-manager/actions/veltrum-scan.desktop";
constexpr char kDesktopCache[] = "applications/mimeinfo.cache";
constexpr char kDumpMediaFolder[] = "mime/application";
constexpr int kToolTimeoutMs = 60000;

std::string ReadWhole(const std::string& path) {
  std::string text;
  if (ReadDataFile(path, text, kMaxKeyFileBytes) != DataFileFailure::None) return {};
  return text;
}

// The names in a folder; empty when it cannot be listed.
std::vector<std::string> NamesIn(const std::string& folder) {
  int error = 0;
  const UniqueFd fd = OpenFolder(folder, error);
  if (!fd) return {};
  DirectoryReader reader(16 * 1024);
  std::vector<RawDirEntry> entries;
  std::string names;
  if (reader.ReadAll(fd.Get(), entries, names) != 0) return {};
  std::vector<std::string> result;
  for (const RawDirEntry& entry : entries) result.emplace_back(entry.Name(names));
  return result;
}

enum class Ownership { Missing, Ours, Foreign };

Ownership OwnershipOf(const std::string& path) {
  const FileKind kind = LinkStatusOf(path).kind;
  if (kind == FileKind::Missing) return Ownership::Missing;
  if (kind != FileKind::Regular) return Ownership::Foreign;
  return ReadWhole(path).find(kMarker) != std::string::npos ? Ownership::Ours : Ownership::Foreign;
}

// A path as the problems name it.
std::string Shown(std::string_view path) { return ShownInput(path, kShownPathLength); }

// The problems one after another, on one line.
void AddError(TMessageText& error, TMessageText problem) {
  error = error.Empty() ? std::move(problem) : Said("%1; %2").Part(std::move(error)).Part(std::move(problem));
}

bool WriteOurFile(const std::string& path, const std::string& text, TMessageText& error) {
  const Ownership ownership = OwnershipOf(path);
  if (ownership == Ownership::Foreign) {
    AddError(error, Said("%1: not written, the file is not ours").Text(Shown(path)));
    return false;
  }
  if (ownership == Ownership::Ours && ReadWhole(path) == text) return true;
  if (!MakeFolders(FolderOf(path))) {
    AddError(error, Said("%1: cannot create the folder").Text(Shown(FolderOf(path))));
    return false;
  }
  if (const ReplaceFailure failure = ReplaceFileContents(path, text)) {
    AddError(error, failure.Message());
    return false;
  }
  return true;
}

bool RemoveOurFile(const std::string& path, TMessageText& error) {
  const Ownership ownership = OwnershipOf(path);
  if (ownership == Ownership::Missing) return true;
  if (ownership == Ownership::Foreign) {
    DebugLog(path + ": left alone, the file is not ours");
    return true;
  }
  if (RemoveFile(path)) return true;
  AddError(error, Said("%1: cannot remove it").Text(Shown(path)));
  return false;
}

bool HasTool(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Runs a desktop tool with an argument vector; a missing optional tool is no failure.
bool RunTool(const char* tool, const std::string& folder, bool required, TMessageText& error) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) {
    if (required) AddError(error, Said("%1 is not installed").Text(std::string(tool)));
    return !required;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, {QString::fromStdString(folder)});
  const bool finished = process.waitForFinished(kToolTimeoutMs);
  if (!finished) process.kill();
  if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
  AddError(error, Said("%1 %2 failed").Text(std::string(tool)).Text(Shown(folder)));
  return false;
}

std::string EscapeXml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else
      escaped += c;
  }
  return escaped;
}

// The folders that writing `file` (relative to the data folder) would create, the
// data folder itself as ".".
void AddMissingFolders(const std::string& dataFolder, const std::string& file, std::set<std::string>& created) {
  for (std::string relative(FolderOf(file)); relative != "." && relative != "/"; relative = FolderOf(relative)) {
    if (KindOf(JoinPath(dataFolder, relative)) == FileKind::Missing) created.insert(relative);
  }
  if (KindOf(dataFolder) == FileKind::Missing) created.insert(".");
}

// What an earlier install recorded in our desktop entry.
std::set<std::string> RecordedCreation(const std::string& desktopEntry) {
  std::set<std::string> created;
  if (OwnershipOf(desktopEntry) != Ownership::Ours) return created;
  const std::string text = ReadWhole(desktopEntry);
  const std::size_t key = text.find(std::string("\n") + kCreatedKey);
  if (key == std::string::npos) return created;
  const std::size_t start = key + 1 + std::string_view(kCreatedKey).size();
  const std::string_view value(text.data() + start, text.find('\n', start) - start);
  for (std::size_t at = 0; at < value.size();) {
    std::size_t end = value.find(';', at);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = value.substr(at, end - at);
    // Only names below the data folder: never a way out of it.
    if (!item.empty() && item.front() != '/' && item.find("..") == std::string_view::npos) created.emplace(item);
    at = end + 1;
  }
  return created;
}

// The user's MIME database after our package went: removed whole when installing made
// it and no other package came since (all of it was generated from ours), else rebuilt.
bool UpdateMimeDatabaseAfterRemoval(const std::string& dataFolder, const std::set<std::string>& created,
                                    TMessageText& error) {
  const std::string mime = JoinPath(dataFolder, "mime");
  if (created.contains("mime") && NamesIn(JoinPath(mime, "packages")).empty()) {
    if (DeletePermanently(mime).empty()) return true;
    AddError(error, Said("%1: cannot remove it").Text(Shown(mime)));
    return false;
  }
  return RunTool("update-mime-database", mime, false, error);
}

// The applications folder's cache after our entry went: removed when installing made it
// and no other desktop entry lies beside it, else rebuilt.
bool UpdateDesktopCacheAfterRemoval(const std::string& dataFolder, const std::set<std::string>& created,
                                    TMessageText& error) {
  const std::string applications = JoinPath(dataFolder, "applications");
  const std::vector<std::string> names = NamesIn(applications);
  const bool otherEntries =
      std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".desktop"); });
  if (created.contains(kDesktopCache) && !otherEntries) {
    const std::string cache = JoinPath(dataFolder, kDesktopCache);
    if (KindOf(cache) == FileKind::Missing || RemoveFile(cache)) return true;
    AddError(error, Said("%1: cannot remove it").Text(Shown(cache)));
    return false;
  }
  return RunTool("update-desktop-database", applications, false, error);
}

// The folders installing made, deepest first, each only when it is empty now.
void RemoveCreatedFolders(const std::string& dataFolder, const std::set<std::string>& created) {
  std::vector<std::string> folders(created.begin(), created.end());
  std::erase(folders, std::string(kDesktopCache));
  // A folder's path is longer than its parent's.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    if (folder == ".") continue;
    RemoveFolder(JoinPath(dataFolder, folder));  // fails, as it should, when something else lies there
  }
  if (created.contains(".")) RemoveFolder(dataFolder);
}

}  // namespace

DesktopIntegrationPaths IntegrationPathsIn(const std::string& dataFolder) {
  return {JoinPath(dataFolder, kDesktopEntryFile), JoinPath(dataFolder, kMimePackageFile),
          JoinPath(dataFolder, kFolderActionFile)};
}

std::string QuoteExecArgument(const std::string& argument) {
  // The reserved characters of the Exec rules; an argument without them needs no quotes.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  std::string exec = quote ? "\"" : "";
  for (const char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
    if (c == '%') exec += '%';
    exec += c;
  }
  if (quote) exec += '"';
  // Then the string-value escapes, which double every backslash again.
  std::string value;
  for (const char c : exec) {
    if (c == '\\')
      value += "\\\\";
    else if (c == '\n')
      value += "\\n";
    else if (c == '\t')
      value += "\\t";
    else if (c == '\r')
      value += "\\r";
    else
      value += c;
  }
  return value;
}

std::string IntegrationDesktopEntryText(const std::string& executable, const std::set<std::string>& created) {
  std::string createdList;
  for (const std::string& item : created) createdList += item + ';';
  return std::string("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Veltrum\n"
                     "Comment=Show where the disk space went\n"
                     "Exec=") +
         QuoteExecArgument(executable) +
         " %f\n"
         "Icon=drive-harddisk\n"
         "Terminal=false\n"
         "Categories=System;Filesystem;\n"
         "MimeType=" +
         kDumpMimeType +
         ";\n"
         "NoDisplay=true\n" +
         kMarker + "=true\n" + (createdList.empty() ? std::string() : kCreatedKey + createdList + "\n");
}

std::string IntegrationMimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- " +
         std::string(kMarker) +
         ": written by Veltrum, removed by \"veltrum -uninstall\" -->\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         EscapeXml(kDumpMimeType) +
         "\">\n"
         "    <comment>Veltrum MFT dump</comment>\n"
         "    <glob pattern=\"*.mft\" case-sensitive=\"false\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string IntegrationFolderActionText(const std::string& executable) {
  // A freedesktop file-manager action: one profile, for exactly one selected folder;
  // %f is the folder's path. No Tooltip: some file managers show it as the label.
  return std::string("[Desktop Entry]\n"
                     "Type=Action\n"
                     "Name=Scan with Veltrum\n"
                     "Icon=drive-harddisk\n"
                     "Profiles=folder;\n") +
         kMarker +
         "=true\n"
         "\n"
         "[X-Action-Profile folder]\n"
         "MimeTypes=inode/directory;\n"
         "SelectionCount==1\n"
         "Exec=" +
         QuoteExecArgument(executable) + " %f\n";
}

bool InstallDesktopIntegration(const std::string& dataFolder, const std::string& executable, TMessageText& error) {
  const DesktopIntegrationPaths paths = IntegrationPathsIn(dataFolder);
  std::set<std::string> created = RecordedCreation(paths.desktopEntry);
  for (const char* file : {kDesktopEntryFile, kMimePackageFile, kFolderActionFile})
    AddMissingFolders(dataFolder, file, created);
  if (KindOf(JoinPath(dataFolder, kDesktopCache)) == FileKind::Missing && HasTool("update-desktop-database"))
    created.insert(kDesktopCache);
  // update-mime-database keeps a folder per media type; ours is "application".
  if (KindOf(JoinPath(dataFolder, kDumpMediaFolder)) == FileKind::Missing) created.insert(kDumpMediaFolder);
  bool done = WriteOurFile(paths.desktopEntry, IntegrationDesktopEntryText(executable, created), error);
  done = WriteOurFile(paths.mimePackage, IntegrationMimePackageText(), error) && done;
  done = WriteOurFile(paths.folderAction, IntegrationFolderActionText(executable), error) && done;
  done = RunTool("update-mime-database", JoinPath(dataFolder, "mime"), true, error) && done;
  done = RunTool("update-desktop-database", JoinPath(dataFolder, "applications"), false, error) && done;
  return done;
}

bool RemoveDesktopIntegration(const std::string& dataFolder, TMessageText& error) {
  const DesktopIntegrationPaths paths = IntegrationPathsIn(dataFolder);
  const std::set<std::string> created = RecordedCreation(paths.desktopEntry);
  const bool hadMimePackage = OwnershipOf(paths.mimePackage) == Ownership::Ours;
  const bool hadEntry = OwnershipOf(paths.desktopEntry) == Ownership::Ours;
  bool done = RemoveOurFile(paths.desktopEntry, error);
  done = RemoveOurFile(paths.mimePackage, error) && done;
  done = RemoveOurFile(paths.folderAction, error) && done;
  if (hadMimePackage) done = UpdateMimeDatabaseAfterRemoval(dataFolder, created, error) && done;
  if (hadEntry) done = UpdateDesktopCacheAfterRemoval(dataFolder, created, error) && done;
  RemoveCreatedFolders(dataFolder, created);
  return done;
}

bool RegisterExplorerMenu(bool install, TMessageText& error) {
  const std::string dataFolder = UserDataFolder();
  if (!install) return RemoveDesktopIntegration(dataFolder, error);
  const std::string executable = ExecutablePath();
  if (executable.empty()) {
    error = Said("the program's own path is unknown");
    return false;
  }
  return InstallDesktopIntegration(dataFolder, executable, error);
}

}  // namespace veltrum::platform
