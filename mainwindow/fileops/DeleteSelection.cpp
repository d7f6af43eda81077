#include "mainwindow/fileops/DeleteSelection.h"

#include <algorithm>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/formatting/ShownText.h"
#include "platform/Files.h"
#include "platform/pure/DayCount.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::mainwindow {
namespace {

using formatting::ShownInput;
using l10n::Translate;
using l10n::TranslateMessage;
using platform::Counted;
using platform::Said;

// `path` is `root` or a folder above it.
bool HoldsOrIs(const std::u16string& path, const std::u16string& root) {
  if (path == root) return true;
  if (path == u"/") return true;
  return root.size() > path.size() && root.starts_with(path) && root[path.size()] == u'/';
}

QString Listing(const std::vector<QString>& lines, std::size_t shown) {
  QString text;
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) text += QLatin1Char('\n') + lines[i];
  if (lines.size() > shown) {
    text += QLatin1Char('\n') + TranslateMessage(Counted("and %1 more", "and %1 more", lines.size() - shown));
  }
  return text;
}

std::vector<QString> PathsOf(std::span<const SelectionEntry> entries) {
  std::vector<QString> paths;
  for (const SelectionEntry& entry : entries) paths.push_back(ShownInput(entry.path));
  return paths;
}

// The line of an item left because it, or a folder on its way, is not what the scan saw.
QString ChangedSinceScan(const std::string& path) {
  return Translate(QStringLiteral("%1 changed since the scan; scan again to see it"))
      .arg(QString::fromStdString(platform::ShownInput(path)));
}

// The line of a selected folder kept for what the scan did not see in it: the count,
// and the first of them by their paths below the folder.
QString LeftUnseenLine(const platform::DeletionFailure& failure) {
  std::vector<std::string> named;
  for (const std::string& path : failure.unseenNamed) named.push_back(platform::ShownInput(path));
  return TranslateMessage(
      Counted("%2: left %1 item the scan did not see or that changed since, with the folders holding it: %3",
              "%2: left %1 items the scan did not see or that changed since, with the folders holding them: %3",
              failure.unseenLeft)
          .Text(platform::ShownInput(failure.path))
          .List(named, failure.unseenLeft - failure.unseenNamed.size()));
}

// Why an item could not be removed, and the selected items the delete did not try after
// it stopped there.
QString FailureReason(const platform::DeletionFailure& failure) {
  QString reason = TranslateMessage(failure.reason);
  if (failure.untried > 0) {
    reason += QStringLiteral("; ") +
              TranslateMessage(Counted("%1 more selected item was not tried", "%1 more selected items were not tried",
                                       failure.untried));
  }
  return reason;
}

// The line of an item the disposal could not remove.
QString FailureLine(const platform::DeletionFailure& failure) {
  if (failure.unseenLeft > 0) return LeftUnseenLine(failure);
  return failure.changed ? ChangedSinceScan(failure.path)
                         : QString::fromStdString(platform::ShownInput(failure.path)) + QStringLiteral(": ") +
                               FailureReason(failure);
}

// Removes the entries (to the Trash, or for good), walking to each as the scan saw it,
// in one go, so that what the removal learns on the way serves them all and those of
// one folder share the private folder they are removed in; what could not be removed,
// entries the views hold no more first, appended as it is met.
void RemoveEntries(std::span<const SelectionEntry> entries, std::span<const platform::SeenPath> seen, bool toTrash,
                   platform::FileDisposal& disposal, platform::DeletionProgress& progress,
                   std::vector<platform::DeletionFailure>& failures) {
  std::vector<platform::SeenPath> toRemove;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i >= seen.size() || seen[i].empty()) {  // the views hold it no more
      failures.push_back({NativePath(entries[i].path), {}, true});
    } else {
      toRemove.push_back(seen[i]);
    }
  }
  if (toRemove.empty()) return;
  if (toTrash) {
    disposal.MoveToTrash(toRemove, progress, failures);
  } else {
    disposal.Delete(toRemove, progress, failures);
  }
}

// The lead of the report of what could not be removed.
QString FailuresLead(const DeleteResult& result) {
  if (result.stopped) {
    return TranslateMessage(
        result.toTrash ? Counted("The move to the Trash was stopped after %1 item was moved; what it had not moved "
                                 "yet was left in place:",
                                 "The move to the Trash was stopped after %1 items were moved; what it had not moved "
                                 "yet was left in place:",
                                 result.done)
                       : Counted("The delete was stopped after %1 item was deleted; what it had not deleted yet was "
                                 "left as it was:",
                                 "The delete was stopped after %1 items were deleted; what it had not deleted yet was "
                                 "left as it was:",
                                 result.done));
  }
  // A line for the items below a folder that went tells of each of them.
  std::size_t count = 0;
  for (const platform::DeletionFailure& failure : result.failures) count += std::max<std::size_t>(failure.selectedBelow, 1);
  return TranslateMessage(result.toTrash
                              ? Counted("%1 item could not be moved to the Trash and was left in place:",
                                        "%1 items could not be moved to the Trash and were left in place:", count)
                              : Counted("%1 item could not be deleted:", "%1 items could not be deleted:", count));
}

// Every entry that differs from its listed row, as "path: reason".
std::vector<QString> ListingDifferences(std::span<const SelectionEntry> entries, const ListingRows& listing) {
  std::vector<QString> lines;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString reason = i < listing.items.size() ? ListingDifference(listing.items[i], NativePath(entries[i].path))
                                                    : Translate(QStringLiteral("not in the listing"));
    if (!reason.isEmpty()) lines.push_back(ShownInput(entries[i].path) + QStringLiteral(": ") + reason);
  }
  return lines;
}

}  // namespace

QString ListingDifference(const ListedItem& listed, const std::string& path) {
  // The item itself: a link where the listing has a file is another thing.
  const platform::FileFacts facts = platform::LinkStatusOf(path);
  if (facts.kind == platform::FileKind::Missing) return Translate(QStringLiteral("it is not on this disk"));
  const bool folder = facts.kind == platform::FileKind::Folder;
  if (folder != listed.folder || (!folder && facts.kind != platform::FileKind::Regular)) {
    return Translate(QStringLiteral("on disk it is %1, the listing has a %2"))
        .arg(TranslateMessage(platform::KindWords(facts.kind)),
             listed.folder ? Translate(QStringLiteral("folder")) : Translate(QStringLiteral("file")));
  }
  if (!folder && facts.size != listed.size) {
    return Translate(QStringLiteral("its size on disk is %1 bytes, the listing has %2 bytes"))
        .arg(facts.size)
        .arg(listed.size);
  }
  const double onDisk = double(facts.modifiedSeconds) + double(facts.modifiedNanoseconds) * 1e-9;
  const double inListing = (listed.modifiedDays - static_cast<double>(platform::kUnixEpochDay)) * 86400.0;
  if (!platform::SameModificationTime(onDisk, inListing)) {
    return Translate(QStringLiteral("its modification time on disk differs from the listing's"));
  }
  return {};
}

QString DeleteQuestionText(std::span<const SelectionEntry> entries, bool toTrash) {
  const platform::TMessageText lead =
      toTrash ? Counted("Move %1 item to the Trash?", "Move %1 items to the Trash?", entries.size())
              : Counted("Delete %1 item permanently? It cannot be restored, not even from the Trash.",
                        "Delete %1 items permanently? They cannot be restored, not even from the Trash.",
                        entries.size());
  return TranslateMessage(lead) + QLatin1Char('\n') + Listing(PathsOf(entries), kPathsNamedInQuestion);
}

QString InterruptedWorkReport(std::span<const platform::DeletionFailure> told) {
  if (told.empty()) return {};
  std::vector<QString> lines;
  for (const platform::DeletionFailure& line : told) lines.push_back(FailureLine(line));
  return Translate(QStringLiteral("An earlier delete or move to the Trash was interrupted before it finished:")) +
         QLatin1Char('\n') + Listing(lines, kFailuresNamedInReport);
}

std::vector<std::u16string> ProtectedEntries(std::span<const SelectionEntry> entries,
                                             std::span<const std::u16string> scanRoots,
                                             platform::FileDisposal& disposal) {
  std::vector<std::u16string> refused;
  for (const SelectionEntry& entry : entries) {
    const std::u16string path(platform::WithoutTrailingSlashes(entry.path));
    const bool holdsRoot = std::any_of(scanRoots.begin(), scanRoots.end(), [&](const std::u16string& root) {
      return HoldsOrIs(path, std::u16string(platform::WithoutTrailingSlashes(root)));
    });
    if (path.empty() || holdsRoot || disposal.IsMountPoint(NativePath(path))) refused.push_back(entry.path);
  }
  return refused;
}

std::optional<DeleteOutcome> AskToDelete(std::span<const SelectionEntry> entries, bool toTrash,
                                         std::span<const std::u16string> scanRoots, platform::FileDisposal& disposal,
                                         CommandDialogs& dialogs, const ListingRows* listing) {
  if (entries.empty()) return DeleteOutcome::NothingSelected;
  const std::vector<std::u16string> refused = ProtectedEntries(entries, scanRoots, disposal);
  if (!refused.empty()) {
    std::vector<QString> lines;
    for (const std::u16string& path : refused) lines.push_back(ShownInput(path));
    const QString lead = Translate(QStringLiteral(
        "Nothing was deleted: a scanned folder, a mount point or an item that cannot be examined is never deleted."));
    dialogs.ReportError(lead + QLatin1Char('\n') + Listing(lines, kFailuresNamedInReport));
    return DeleteOutcome::Refused;
  }
  QString question = DeleteQuestionText(entries, toTrash);
  if (listing) {
    const std::vector<QString> differences = ListingDifferences(entries, *listing);
    if (!differences.empty()) {
      const QString lead = Translate(QStringLiteral(
          "Nothing was deleted: these rows come from the listing %1, and what lies at their paths on this disk is "
          "not what the listing shows:"));
      dialogs.ReportError(lead.arg(ShownInput(listing->name)) + QLatin1Char('\n') +
                          Listing(differences, kFailuresNamedInReport));
      return DeleteOutcome::Refused;
    }
    question = Translate(QStringLiteral("These rows come from the listing %1; the items at their paths on this disk "
                                        "match it and would be deleted."))
                   .arg(ShownInput(listing->name)) +
               QStringLiteral("\n\n") + question;
  }
  if (!dialogs.Confirm(question, !toTrash)) return DeleteOutcome::Declined;
  return std::nullopt;
}

void RunDelete(std::span<const SelectionEntry> entries, std::span<const platform::SeenPath> seen, bool toTrash,
               platform::FileDisposal& disposal, platform::DeletionProgress& progress, DeleteResult& result) {
  result.toTrash = toTrash;
  result.interrupted = disposal.FinishInterruptedWork();
  RemoveEntries(entries, seen, toTrash, disposal, progress, result.failures);
  EndResult(progress, result);
}

void EndResult(const platform::DeletionProgress& progress, DeleteResult& result) {
  result.done = progress.DoneCount();
  result.stopped = std::any_of(result.failures.begin(), result.failures.end(),
                               [](const platform::DeletionFailure& failure) { return failure.cancelled; });
}

QString DeleteReport(const DeleteResult& result) {
  const QString interrupted = InterruptedWorkReport(result.interrupted);
  QString report;
  if (!result.error.Empty()) {
    platform::TMessageText stopped =
        result.toTrash ? Said("The move to the Trash stopped: %1. What it had not moved yet was left in place.")
                       : Said("The delete stopped: %1. What it had not deleted yet was left as it was.");
    report = TranslateMessage(stopped.Part(result.error));
  }
  if (!result.failures.empty()) {
    std::vector<QString> lines;
    for (const platform::DeletionFailure& failure : result.failures) lines.push_back(FailureLine(failure));
    if (!report.isEmpty()) report += QStringLiteral("\n\n");
    report += FailuresLead(result) + QLatin1Char('\n') + Listing(lines, kFailuresNamedInReport);
  }
  if (!interrupted.isEmpty()) report += (report.isEmpty() ? QString() : QStringLiteral("\n\n")) + interrupted;
  return report;
}

DeleteOutcome OutcomeOf(const DeleteResult& result) {
  if (result.stopped) return DeleteOutcome::Stopped;
  return result.failures.empty() && result.error.Empty() ? DeleteOutcome::Deleted : DeleteOutcome::PartlyFailed;
}

DeleteOutcome DeleteSelection(std::span<const SelectionEntry> entries, std::span<const platform::SeenPath> seen,
                              bool toTrash, std::span<const std::u16string> scanRoots, platform::FileDisposal& disposal,
                              CommandDialogs& dialogs, const ListingRows* listing) {
  if (const std::optional<DeleteOutcome> stopped = AskToDelete(entries, toTrash, scanRoots, disposal, dialogs, listing))
    return *stopped;
  platform::DeletionProgress progress;
  DeleteResult result;
  RunDelete(entries, seen, toTrash, disposal, progress, result);
  if (const QString report = DeleteReport(result); !report.isEmpty()) dialogs.ReportError(report);
  return OutcomeOf(result);
}

}  // namespace veltrum::mainwindow
