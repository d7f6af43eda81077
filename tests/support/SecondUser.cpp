#include "tests/support/SecondUser.h"

#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace veltrum::testing {

bool CanActAsSecondUser() {
  return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr && ::access("/usr/bin/setpriv", X_OK) == 0;
}

const passwd& SecondUser() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("this machine has no user nobody");
  return *nobody;
}

int RunAsSecondUser(const std::string& command) {
  const std::string line = "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command + "'";
  return std::system(line.c_str());
}

UserIds SecondUserIds() {
  const passwd& nobody = SecondUser();
  return {nobody.pw_uid, nobody.pw_gid};
}

bool BecomeUser(const UserIds& ids) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(ids.Group) == 0 && ::setuid(ids.User) == 0;
}

}  // namespace veltrum::testing
