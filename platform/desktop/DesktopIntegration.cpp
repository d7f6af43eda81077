#include "platform/desktop/DesktopIntegration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>


#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/DesktopEntry.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/Process.h"

namespace veltrum::platform {
namespace {

constexpr char kMarker[] = "X-Veltrum-Integration";
constexpr int kToolTimeoutMs = 60000;

std::string ReadWhole(const std::string& path) {
  std::string text;
  if (ReadDataFile(path, text, kMaxKeyFileBytes) != DataFileFailure::None) return {};
  return text;
}

enum class Ownership { Missing, Ours, Foreign };

Ownership OwnershipOf(const std::string& path) {
  const FileKind kind = LinkStatusOf(path).kind;
  if (kind == FileKind::Missing) return Ownership::Missing;
  if (kind != FileKind::Regular) return Ownership::Foreign;
  return ReadWhole(path).find(kMarker) != std::string::npos ? Ownership::Ours : Ownership::Foreign;
}

void AddError(std::string& error, const std::string& line) {
  if (!error.empty()) error += '\n';
  error += line;
}

bool WriteOurFile(const std::string& path, const std::string& text, std::string& error) {
  const Ownership ownership = OwnershipOf(path);
  if (ownership == Ownership::Foreign) {
    AddError(error, path + ": not written, the file is not ours");
    return false;
  }
  if (ownership == Ownership::Ours && ReadWhole(path) == text) return true;
  if (!MakeFolders(FolderOf(path))) {
    AddError(error, std::string(FolderOf(path)) + ": cannot create the folder");
    return false;
  }
  if (const ReplaceFailure failure = ReplaceFileContents(path, text)) {
    AddError(error, failure.action + " " + failure.path + ": " + failure.reason);
    return false;
  }
  return true;
}

bool RemoveOurFile(const std::string& path, std::string& error) {
  const Ownership ownership = OwnershipOf(path);
  if (ownership == Ownership::Missing) return true;
  if (ownership == Ownership::Foreign) {
    DebugLog(path + ": left alone, the file is not ours");
    return true;
  }
  if (RemoveFile(path)) return true;
  AddError(error, path + ": cannot remove it");
  return false;
}

// Runs a desktop tool with an argument vector; a missing optional tool is no failure.
bool RunTool(const char* tool, const std::string& folder, bool required, std::string& error) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) {
    if (required) AddError(error, std::string(tool) + " is not installed");
    return !required;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, {QString::fromStdString(folder)});
  const bool finished = process.waitForFinished(kToolTimeoutMs);
  if (!finished) process.kill();
  if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
  AddError(error, std::string(tool) + " " + folder + " failed");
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

}  // namespace

DesktopIntegrationPaths IntegrationPathsIn(const std::string& dataFolder) {
  return {JoinPath(dataFolder, "applications/veltrum.desktop"), JoinPath(dataFolder, "mime/packages/veltrum-mft.xml")};
}

std::string QuoteExecArgument(const std::string& argument) {
  // The Exec quoting first ("\"", "`", "$" and "\" escaped inside double quotes, a
  // literal "%" doubled so it is no field code), then the string-value escapes, which
  // double every backslash again.
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : quoted) {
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

std::string IntegrationDesktopEntryText(const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Veltrum\n"
         "Comment=Show where the disk space went\n"
         "Exec=" +
         QuoteExecArgument(executable) +
         " %f\n"
         "Icon=drive-harddisk\n"
         "Terminal=false\n"
         "Categories=System;Utility;\n"
         "MimeType=inode/directory;" +
         kDumpMimeType +
         ";\n"
         "NoDisplay=true\n" +
         kMarker + "=true\n";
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

bool InstallDesktopIntegration(const std::string& dataFolder, const std::string& executable, std::string& error) {
  const DesktopIntegrationPaths paths = IntegrationPathsIn(dataFolder);
  bool done = WriteOurFile(paths.desktopEntry, IntegrationDesktopEntryText(executable), error);
  done = WriteOurFile(paths.mimePackage, IntegrationMimePackageText(), error) && done;
  done = RunTool("update-mime-database", JoinPath(dataFolder, "mime"), true, error) && done;
  done = RunTool("update-desktop-database", JoinPath(dataFolder, "applications"), false, error) && done;
  return done;
}

bool RemoveDesktopIntegration(const std::string& dataFolder, std::string& error) {
  const DesktopIntegrationPaths paths = IntegrationPathsIn(dataFolder);
  const bool hadMimePackage = OwnershipOf(paths.mimePackage) == Ownership::Ours;
  const bool hadEntry = OwnershipOf(paths.desktopEntry) == Ownership::Ours;
  bool done = RemoveOurFile(paths.desktopEntry, error);
  done = RemoveOurFile(paths.mimePackage, error) && done;
  if (hadMimePackage) done = RunTool("update-mime-database", JoinPath(dataFolder, "mime"), false, error) && done;
  if (hadEntry) done = RunTool("update-desktop-database", JoinPath(dataFolder, "applications"), false, error) && done;
  return done;
}

bool RegisterExplorerMenu(bool install, std::string& error) {
  const std::string dataFolder = UserDataFolder();
  if (!install) return RemoveDesktopIntegration(dataFolder, error);
  const std::string executable = ExecutablePath();
  if (executable.empty()) {
    error = "the program's own path is unknown";
    return false;
  }
  return InstallDesktopIntegration(dataFolder, executable, error);
}

}  // namespace veltrum::platform
