// What a delete or the finishing of an interrupted one tells of an item it could not
// remove, or put back: every part of the removal tells its failures in this one form,
// which the delete hands up (platform/removal/FileDeletion.h).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct DeletionFailure {
  std::string path;
  TMessageText reason;   // the system's error text or why the item was left
  bool changed = false;  // the item, or a folder on its way, is not what the scan saw
  bool limit = false;    // the limit of open files stopped the delete at `path`
  std::size_t untried = 0;  // selected items after this one, not tried as the delete stopped here
  // A selected folder kept for what it holds that the scan did not see there, or that
  // changed since: how many such entries were left, and the paths below the folder of
  // the first kUnseenNamed of them.
  std::size_t unseenLeft = 0;
  std::vector<std::string> unseenNamed = {};
  bool cancelled = false;  // the user stopped the delete at `path`
  int error = 0;  // the system's error, where it refused the removal
  // The selected items below `path`, a folder no longer where the scan saw it, that this
  // line tells of (NotWhereSeen); 0 when it tells of the item at `path`.
  std::size_t selectedBelow = 0;
};

// As many as a report names of anything: a few left behind are all named.
inline constexpr std::size_t kUnseenNamed = 10;

// What a removal does, for the words of what it did not do.
enum class RemovalAct { Delete, MoveToTrash };

// Tells the selected items that are no longer where the scan saw them, and that no
// delete of this program took: not removed. The items below one folder on their way
// that is not there are told in one line, with their count.
class NotWhereSeen {
 public:
  NotWhereSeen(std::vector<DeletionFailure>& told, RemovalAct act) : told_(told), act_(act) {}
  // `at`: the item's path, or that of the folder on its way the walk did not find
  // (`folderAbove`).
  void Tell(const std::string& at, bool folderAbove);

 private:
  std::vector<DeletionFailure>& told_;
  RemovalAct act_;
  std::unordered_map<std::string, std::size_t> lineOf_;  // the line of each folder told, by its path
};

// The error is the limit of open files, the process's or the system's.
bool IsDescriptorLimit(int error);
// Why a delete stopped at the limit of open files: the limit named, and that what was
// not deleted yet stays.
TMessageText DescriptorLimitReason(int error);

}  // namespace veltrum::platform
