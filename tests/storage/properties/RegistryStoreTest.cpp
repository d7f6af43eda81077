// The registry store over a file-backed registry in a temporary configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "storage/VlAppRegistryStorage.h"
#include "tests/support/TempFolder.h"

namespace veltrum::storage {
namespace {

namespace fs = std::filesystem;

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    store_.SetRoot(u"SOFTWARE\\X");
  }

  const veltrum::testing::TempFolder folder_;
  const fs::path dir_ = folder_.Path();
  TVlAppRegistryStorage store_;
};

TEST_F(RegistryStore, ValuesLiveInKeysBelowTheRoot) {
  store_.WriteInteger(u"A\\B\\C", 5);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"SOFTWARE\\X\\A\\B", u"C", 0), 5);
  EXPECT_EQ(store_.ReadInteger(u"A\\B\\C", 0), 5);
  EXPECT_EQ(store_.ReadInteger(u"A\\B\\D", 9), 9);
  EXPECT_FALSE(store_.ValueStored(u"Missing\\Key\\V"));
  store_.WriteFloat(u"F", 0.1);
  EXPECT_EQ(store_.ReadFloat(u"F", 0), 0.1);
  RegistryWriteString(HKEY_CURRENT_USER, u"SOFTWARE\\X", u"Text", u"12");
  EXPECT_EQ(store_.ReadInteger(u"Text", 0), 12);
  store_.DeleteSubTree(u"A");
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"SOFTWARE\\X\\A"));
}

TEST_F(RegistryStore, ListsCountAsValues) {
  store_.WriteStringList(u"L", {"a", "b"});
  store_.WriteInteger(u"Plain\\V", 1);
  std::vector<TVlStoredName> names;
  // As a folder, only the plain key: the list counts as a value.
  store_.GetStoredValues(u"", names, aeoFolders | aeoReportListAsValue | aeoReportRelative);
  std::vector<std::u16string> texts;
  for (const TVlStoredName& name : names) texts.push_back(name.name);

  EXPECT_EQ(texts, std::vector<std::u16string>{u"Plain"});
  names.clear();
  store_.GetStoredValues(u"L", names, aeoValues | aeoReportListAsValue | aeoReportRelative);
  ASSERT_EQ(names.size(), 1u);  // the list itself, no Count and no items
  EXPECT_EQ(names[0].name, u"");
  QStringList read;
  EXPECT_EQ(store_.ReadStringList(u"L", read), 2);
}

}  // namespace
}  // namespace veltrum::storage
