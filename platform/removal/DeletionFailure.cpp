#include "platform/removal/DeletionFailure.h"

#include <cerrno>
#include <string>

#include "platform/ErrorText.h"
#include "platform/Process.h"

namespace veltrum::platform {

bool IsDescriptorLimit(int error) { return error == EMFILE || error == ENFILE; }

TMessageText DescriptorLimitReason(int error) {
  if (error == ENFILE) {
    return Said("%1: the system's limit of open files stopped the delete here; what it had not deleted yet was left "
                "as it was")
        .Text(ErrorText(error));
  }
  return Said("%1: this program's limit of open files (ulimit -n: %2) stopped the delete here; what it had not "
              "deleted yet was left as it was")
      .Text(ErrorText(error))
      .Text(std::to_string(OpenFileLimit()));
}

void NotWhereSeen::Tell(const std::string& at, bool folderAbove) {
  const bool toTrash = act_ == RemovalAct::MoveToTrash;
  if (!folderAbove) {
    told_.push_back({at, toTrash ? Said("no longer where the scan saw it; not moved to the Trash")
                                 : Said("no longer where the scan saw it; not deleted")});
    return;
  }
  const auto [line, added] = lineOf_.try_emplace(at, told_.size());
  if (added) told_.push_back({at, {}});
  DeletionFailure& failure = told_[line->second];
  ++failure.selectedBelow;
  failure.reason =
      toTrash ? Counted("no longer where the scan saw it; %1 selected item in it was not moved to the Trash",
                        "no longer where the scan saw it; %1 selected items in it were not moved to the Trash",
                        failure.selectedBelow)
              : Counted("no longer where the scan saw it; %1 selected item in it was not deleted",
                        "no longer where the scan saw it; %1 selected items in it were not deleted",
                        failure.selectedBelow);
}

}  // namespace veltrum::platform
