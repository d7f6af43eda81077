// Root beside another user of the machine, the user nobody: for tests of what the
// program does with another user's files, or run without root's rights. The tests that
// need it skip where it cannot be had.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <string>

namespace veltrum::testing {

// Root, the user nobody and setpriv are there.
bool CanActAsSecondUser();

// The user nobody; only where CanActAsSecondUser().
const passwd& SecondUser();

// Runs `command` with sh as nobody (through setpriv, without root's groups); its exit
// status, 0 when it went through. Quote paths in it with double quotes.
int RunAsSecondUser(const std::string& command);

// Who a child process becomes, looked up before the fork: the lookup is not safe
// between fork and exec.
struct UserIds {
  uid_t User;
  gid_t Group;
};
UserIds SecondUserIds();

// In a child process between fork and exec (or instead of exec): drops root's groups
// and becomes `ids`, with nothing but calls that are safe there. False when it could not.
bool BecomeUser(const UserIds& ids);

}  // namespace veltrum::testing
