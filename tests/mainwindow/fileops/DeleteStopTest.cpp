// A move to the Trash its user stops: the items moved are counted, the next one and
// those after it stay where they are, and the report says how many went and where it
// stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/fileops/DeleteSelection.h"
#include "platform/removal/FileDisposal.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::mainwindow {
namespace {

// Moves the first item to the Trash, and the user presses Cancel meanwhile: the moves
// stop before the next, as the platform's do.
class CancelledWhileMoving : public platform::FileDisposal {
 public:
  void MoveToTrash(std::span<const platform::SeenPath> items, platform::DeletionProgress& progress,
                   std::vector<platform::DeletionFailure>& failures) override {
    moved.push_back(platform::TextOf(items[0]));
    progress.Done();
    progress.Cancel();
    platform::DeletionFailure stop{platform::TextOf(items[1]), platform::Said("the move to the Trash was stopped before it")};
    stop.untried = items.size() - 2;
    stop.cancelled = true;
    failures.push_back(std::move(stop));
  }
  void Delete(std::span<const platform::SeenPath>, platform::DeletionProgress&,
              std::vector<platform::DeletionFailure>&) override {}
  bool IsMountPoint(const std::string&) override { return false; }
  std::vector<platform::DeletionFailure> FinishInterruptedWork() override { return {}; }
  std::vector<std::string> moved;
};

TEST(DeleteStop, AStoppedMoveToTheTrashCountsWhatWentAndNamesWhereItStopped) {
  std::vector<SelectionEntry> entries;
  std::vector<platform::SeenPath> seen;
  for (const char* name : {"a", "b", "c"}) {
    entries.push_back({u"/t/" + std::u16string(name, name + 1)});
    platform::SeenItem root, item;
    root.name = "/t";
    root.kind = platform::SeenKind::Folder;
    item.name = name;
    item.kind = platform::SeenKind::File;
    seen.push_back({root, item});
  }
  platform::DeletionProgress progress;
  CancelledWhileMoving disposal;
  DeleteResult result;
  RunDelete(entries, seen, true, disposal, progress, result);
  EXPECT_EQ(disposal.moved, std::vector<std::string>{"/t/a"});
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.done, 1u);
  EXPECT_EQ(OutcomeOf(result), DeleteOutcome::Stopped);
  EXPECT_EQ(DeleteReport(result).toStdString(),
            "The move to the Trash was stopped after 1 item was moved; what it had not moved yet was left in place:\n\n"
            "/t/b: the move to the Trash was stopped before it; 1 more selected item was not tried");
}

}  // namespace
}  // namespace veltrum::mainwindow
