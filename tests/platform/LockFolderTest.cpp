#include "platform/LockFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kSomeoneElse = 12345;

// Which folder takes the locks, depending on what the runtime folder and the lock
// folder's name in the configuration folder are; another user may have made either.
TEST(LockFolder, OnlyAFolderOfTheUsersAloneTakesTheLocks) {
  struct Case {
    const char* name;
    const char* runtime;       // "" unset; "own", "open", "other"
    const char* configPlace;   // what lies at the lock folder's name there: "", "other", "link", "open"
    const char* chosen;        // "runtime", "config" or "" (none)
    const char* passedOver;    // a part of why a place was passed over, "" when none was
  };
  const Case cases[] = {
      {"the user's own runtime folder", "own", "", "runtime", ""},
      {"a runtime folder open to others", "open", "", "config", "runtime folder"},
      {"another user's runtime folder", "other", "", "config", "belongs to another user (12345)"},
      {"no runtime folder", "", "", "config", ""},
      {"another user's folder at the name", "", "other", "", "belongs to another user (12345)"},
      {"a link at the name", "", "link", "", "is a symbolic link"},
      {"a folder open to others at the name", "", "open", "", "is open to other users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string runtimeKind = c.runtime, placeKind = c.configPlace;
    if ((runtimeKind == "other" || placeKind == "other") && ::geteuid() != 0) continue;  // chown needs root
    const veltrum::testing::TempFolder root;
    const std::string runtime = root / "run", config = root / "config", place = config + "/locks";
    fs::create_directories(runtime);
    fs::create_directories(config);
    ASSERT_EQ(::chmod(runtime.c_str(), runtimeKind == "open" ? 0755 : 0700), 0);
    if (runtimeKind == "other") {
      ASSERT_EQ(::chown(runtime.c_str(), kSomeoneElse, kSomeoneElse), 0);
    }
    if (runtimeKind.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (placeKind == "link") {
      fs::create_directories(root / "elsewhere");
      fs::create_symlink(root / "elsewhere", place);
    } else if (!placeKind.empty()) {
      fs::create_directories(place);
      ASSERT_EQ(::chmod(place.c_str(), placeKind == "open" ? 0777 : 0700), 0);
      if (placeKind == "other") {
        ASSERT_EQ(::chown(place.c_str(), kSomeoneElse, kSomeoneElse), 0);
      }
    }

    const LockFolder found = OpenLockFolder("locks");
    const std::string chosen = c.chosen;
    EXPECT_EQ(found.Found(), !chosen.empty());
    if (!chosen.empty()) {
      EXPECT_EQ(found.path, chosen == "runtime" ? runtime + "/locks" : place);
    }
    if (found.Found()) {
      const FileFacts facts = StatusOfOpen(found.folder.Get());
      EXPECT_EQ(facts.kind, FileKind::Folder);
      EXPECT_EQ(facts.mode, 0700u);
      EXPECT_EQ(facts.owner, ::geteuid());
    }
    if (*c.passedOver == '\0') {
      EXPECT_EQ(found.passedOver, "");
    } else {
      EXPECT_NE(found.passedOver.find(c.passedOver), std::string::npos) << found.passedOver;
    }
  }
}

}  // namespace
}  // namespace veltrum::platform
