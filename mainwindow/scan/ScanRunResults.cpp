// What a scan's results become: the fresh ones replace those shown and are announced
// shown, or, when a target failed, those shown stay with their target-list entry and are
// announced kept; the warnings of the status line, read whole.
#include <QApplication>
#include <QLocale>
#include <QProgressBar>
#include <QTabWidget>

#include <algorithm>

#include "localisation/MessageTranslation.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/ShownText.h"
#include "scan/FolderMon.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/ScanRun.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/StatusLine.h"
#include "platform/DebugLog.h"
#include "platform/pure/MessageText.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

bool TScanRun::AnyCancelled(const TFreshResults& fresh) {
  return std::any_of(fresh.Targets.begin(), fresh.Targets.end(),
                     [](const TLoadedTarget& target) { return target.Scan && target.Scan->Cancelled(); });
}

// Every failed target's error; its engine is freed. Warnings of partial results are
// gathered beside them.
void TScanRun::ReportFailedTargets(TFreshResults& fresh, bool& anyFailed) {
  anyFailed = false;
  scanWarnings_.clear();
  for (TLoadedTarget& target : fresh.Targets) {
    std::unique_ptr<scan::TFinishedScan>& engine = target.Scan;
    if (!engine) continue;
    const QString source = formatting::ShownInput(engine->Source());
    if (engine->Failed()) {
      anyFailed = true;
      window_.StatusLine.Show([message = engine->ErrorMessage(), source] {
        return QStringLiteral("%1: %2 [%3]").arg(T("Error"), l10n::TranslateMessage(message), source);
      });
      engine.reset();
      continue;
    }
    for (const platform::TMessageText& warning : engine->Warnings()) scanWarnings_.push_back({warning, source});
  }
  for (TLoadedTarget& target : fresh.Targets) TakeScannedSpace(target);
}

void TScanRun::AdoptResults(TFreshResults& fresh) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  window_.Results.Replace(std::move(fresh));
  QApplication::restoreOverrideCursor();
  if (const TScanTarget* entry = window_.SelectedTarget()) resultsEntry_ = *entry;
}

void TScanRun::KeepShownResults() {
  if (resultsEntry_) window_.SelectTargetByCode(FindSameTarget(window_.Targets, *resultsEntry_));
  window_.Results.Announcements.Kept();
}

void TScanRun::LoadResults(std::int64_t elapsedMs, bool cancelled, const TSavedPath& zoom) {
  topPanel_.scanProgress->setValue(100);
  window_.StatusLine.ShowInterim(T("Sorting file list..."));
  QCoreApplication::processEvents();
  platform::DebugLog("Loading tree");
  window_.StatusLine.ShowInterim(T("Loading tree..."));
  QCoreApplication::processEvents();
  window_.StatusLine.Show(
      [elapsedMs, cancelled] {
        const QString done = QStringLiteral("%1 %2 %3").arg(T("Scan complete"),
                                                             QLocale().toString(elapsedMs / 1000.0, 'f', 2), T("seconds"));
        return cancelled ? QStringLiteral("%1 (%2)").arg(done, T("cancelled")) : done;
      },
      scanWarnings_);
  // Not scanning from here: the map is drawn and the file list built for the results.
  window_.BusyState.Scanning = false;
  window_.Results.Announcements.Changed(zoom);
}

void TScanRun::ShowUnreadFolders() {
  bool allNamed = true;
  const QStringList paths = UnreadFolderPaths(allNamed);
  if (allNamed) return;  // the status line names them all
  const QString message = l10n::TranslateMessage(
      platform::Counted("Could not read %1 folder; what it holds was left out, and the sizes of the folders above it "
                        "are lower bounds, marked %2.",
                        "Could not read %1 folders; what they hold was left out, and the sizes of the folders above "
                        "them are lower bounds, marked %2.",
                        static_cast<std::uint64_t>(paths.size()))
          .Text(formatting::LowerBoundMark().toStdString()));
  ShowMessageDialog(&window_.Window, message, paths.join(u'\n'), TMsgDlgType::mtWarning, mbOK);
}

QStringList TScanRun::UnreadFolderPaths(bool& allNamed) const {
  QStringList paths;
  allNamed = true;
  for (const TLoadedTarget& target : window_.Results.Loaded) {
    const scan::TFinishedScan* engine = target.Scan.get();
    if (!engine) continue;
    allNamed = allNamed && engine->UnreadFolders().size() <= scan::TFinishedScan::kUnreadFoldersNamed;
    // One a line, whole: escaped but not shortened.
    for (const std::u16string& path : engine->UnreadFolders())
      paths << formatting::ShownInput(path, std::string_view::npos);
  }
  return paths;
}

void TScanRun::ShowStatusWarnings() {
  QStringList lines;
  for (const TStatusWarning& warning : window_.StatusLine.Warnings()) lines << StatusWarningText(warning);
  if (lines.isEmpty()) return;
  bool allNamed = true;
  const QStringList unread = UnreadFolderPaths(allNamed);
  ShowMessageDialog(&window_.Window, lines.join(u'\n'), unread.join(u'\n'), TMsgDlgType::mtWarning, mbOK);
}

}  // namespace veltrum::mainwindow
