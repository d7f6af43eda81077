// The real program keeps the folders chosen for a multiple scan over a restart whatever
// their names hold: a blank or a tab at an end, double quotes, "=" and ";", a line
// break, a byte that is not UTF-8. Each is added in the Select Multiple dialog (its
// picker answered through the program's test channel, since Qt's picker can name none
// of the last three) and scanned; after a restart each is chosen from the target list
// and scanned again, and the scan reads that folder, not the folder of the trimmed name
// beside it. Each folder holds one file of a type of its own, so the file-type table
// says which folders a scan read. The folders lie in a temporary folder of the test's,
// which also removes the name that is not UTF-8. See RealScreenTest.cpp for how a case
// runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

#include "RealScreenCase.h"
#include "ScreenSession.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

// Named: the suites of this executable are compiled together, each with its cases.
namespace veltrum::testing::stored_folders {

struct TKeptFolder {
  std::string Name;   // the folder's name, as bytes
  QString Extension;  // of the one file it holds
};

const std::vector<TKeptFolder>& KeptFolders() {
  static const std::vector<TKeptFolder> folders = {
      {"trail ", QStringLiteral(".rowa")}, {" lead", QStringLiteral(".rowb")},
      {"\ttab\t", QStringLiteral(".rowc")}, {"\"quoted\"", QStringLiteral(".rowd")},
      {"a=b;c", QStringLiteral(".rowe")},  {"line\nbreak", QStringLiteral(".rowf")},
      {"not utf8 \xFF", QStringLiteral(".rowg")}};
  return folders;
}

std::string KeptPath(const std::string& root, const TKeptFolder& folder) { return root + "/" + folder.Name; }

// The name without the characters up to the blank at its ends, as a line of the
// settings file would give it back.
std::string Trimmed(std::string name) {
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.erase(0, 1);
  return name;
}

void MakeFolderWithFile(const std::string& path, const QString& extension) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  WriteFile(path + "/file" + extension.toStdString(), std::string(4096, 'x'));
}

// Each kept folder, and beside it the folder of its trimmed name with a file of another
// type ("decoy" for "row").
void MakeKeptFolders(const std::string& root) {
  for (const TKeptFolder& folder : KeptFolders()) {
    MakeFolderWithFile(KeptPath(root, folder), folder.Extension);
    const std::string trimmed = Trimmed(folder.Name);
    if (trimmed != folder.Name)
      MakeFolderWithFile(root + "/" + trimmed,
                         QString(folder.Extension).replace(QStringLiteral("row"), QStringLiteral("decoy")));
  }
}

// The file types the file-type table lists of the kept folders and their decoys, in
// order, joined by blanks.
std::string KeptTypes(TScreenSession& s) {
  QStringList types;
  for (const QJsonValue& row : s.Ask(QStringLiteral("types"))[QStringLiteral("rows")].toArray()) {
    const QString extension = row[QStringLiteral("ext")].toString();
    if (extension.startsWith(QStringLiteral(".row")) || extension.startsWith(QStringLiteral(".decoy")))
      types << extension;
  }
  types.sort();
  return types.join(u' ').toStdString();
}

// Ctrl+M's dialog: every kept folder added through its picker and ticked (the last rows
// of its list), then OK, which keeps them in the settings and scans them.
void ChooseKeptFolders(TScreenSession& s, const std::string& root) {
  s.Key(QStringLiteral("ctrl+m"));
  ASSERT_TRUE(s.WaitFor([&] { return s.WindowOpen(QStringLiteral("frmSelectMultiple")); })) << "no dialog";
  const QString add = QStringLiteral("Add Folder...");
  ASSERT_TRUE(s.WaitFor([&] { return !s.ButtonRect(add, true).isNull(); })) << "the dialog is not active";
  for (const TKeptFolder& folder : KeptFolders()) {
    const QByteArray path = QByteArray::fromStdString(KeptPath(root, folder));
    ASSERT_TRUE(s.Ask(QStringLiteral("pickfolder ") + QString::fromLatin1(path.toHex()))[QStringLiteral("picked")]
                    .toBool());
    s.Click(s.ButtonRect(add).center());
    s.Sync();
  }
  s.Click(s.WidgetRect(QStringLiteral("clbDrives")).center());
  s.Key(QStringLiteral("End"));
  for (std::size_t i = 0; i < KeptFolders().size(); ++i) s.Key(QStringLiteral("space Up"));
  s.Sync();
  s.Click(s.ButtonRect(QStringLiteral("OK")).center());
  ASSERT_TRUE(s.WaitFor([&] { return !s.WindowOpen(QStringLiteral("frmSelectMultiple")); })) << "the dialog stayed";
}

// The target list lists the kept folders in their order before its four fixed entries.
void ChooseFromTheTargetList(TScreenSession& s, std::size_t index) {
  s.WaitFor([&] { return !s.WidgetRect(QStringLiteral("cbDrive")).isNull(); });
  s.Click(s.WidgetRect(QStringLiteral("cbDrive")).center());
  QString keys = QStringLiteral("End");
  for (std::size_t up = 0; up < 4 + KeptFolders().size() - 1 - index; ++up) keys += QStringLiteral(" Up");
  s.Key(keys + QStringLiteral(" Return"));  // the list scans what it is given
}

TCase KeptOverARestart(const std::string& root) {
  QStringList extensions;
  for (const TKeptFolder& folder : KeptFolders()) extensions << folder.Extension;
  extensions.sort();
  const std::string every = extensions.join(u' ').toStdString();
  std::vector<TStep> steps = {
      {"chosen and scanned", [root](TScreenSession& s) { ChooseKeptFolders(s, root); },
       [every](TScreenSession& s) { EXPECT_EQ(KeptTypes(s), every); }},
      {"restarted", [](TScreenSession& s) {
         ASSERT_TRUE(s.Quit());
         ASSERT_TRUE(s.Start({})) << s.Error().toStdString();
       }}};
  for (std::size_t i = 0; i < KeptFolders().size(); ++i) {
    const std::string extension = KeptFolders()[i].Extension.toStdString();
    steps.push_back({"scanned again " + std::to_string(i), [i](TScreenSession& s) { ChooseFromTheTargetList(s, i); },
                     [extension](TScreenSession& s) {
                       EXPECT_EQ(KeptTypes(s), extension) << "another folder was read, or none";
                     }});
  }
  const auto prepare = [root](TScreenSession&) {
    MakeKeptFolders(root);
    return QStringList{};
  };
  return {"FoldersWhateverTheirNamesHoldAreKeptOverARestart", prepare, steps};
}

TEST(StoredFoldersRealScreen, FoldersWhateverTheirNamesHoldAreKeptOverARestart) {
  const TempFolder kept;
  kept.OpenToOthers();  // the program may run as another user
  RunRealScreenCase(KeptOverARestart(kept.Path()));
}

}  // namespace veltrum::testing::stored_folders
