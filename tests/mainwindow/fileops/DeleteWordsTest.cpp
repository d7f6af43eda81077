// The delete's question and report counted in the words of the language, through the
// catalogues the program ships: one item and several, in English and in German, for the
// question, each report's lead, the line of a folder kept for what the scan did not see,
// the items not tried after the delete stopped, and the paths past the first ones.
#include <gtest/gtest.h>

#include <QLocale>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <string>
#include <utility>
#include <vector>

#include "localisation/TextCatalog.h"
#include "mainwindow/fileops/DeleteSelection.h"
#include "platform/ErrorText.h"
#include "platform/removal/FileDisposal.h"
#include "localisation/MessageTranslation.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/Trash.h"
#include "tests/support/TempFolder.h"
#include "tests/mainwindow/fileops/ScriptedDialogs.h"

namespace veltrum::mainwindow {
namespace {

using testing::ScriptedDialogs;

// Fails whatever it is given: each item to delete (the last one telling the items it
// did not try), each move to the Trash, and it tells of `count` entries an interrupted
// delete had set aside that were not found, and of a folder it left with `count` entries
// the scan did not see. The items' reasons are `reasons`, one each, or "r".
class RefusingDisposal : public platform::FileDisposal {
 public:
  explicit RefusingDisposal(std::size_t count) : count_(count) {}
  void MoveToTrash(std::span<const platform::SeenPath> items, platform::DeletionProgress&,
                   std::vector<platform::DeletionFailure>& failures) override {
    for (const platform::SeenPath& seen : items) failures.push_back({platform::TextOf(seen), platform::Said("r")});
  }
  void Delete(std::span<const platform::SeenPath> items, platform::DeletionProgress&,
              std::vector<platform::DeletionFailure>& failures) override {
    for (std::size_t i = 0; i < items.size(); ++i) {
      failures.push_back({platform::TextOf(items[i]), i < reasons.size() ? reasons[i] : platform::Said("r")});
    }
    failures.back().untried = count_;
  }
  bool IsMountPoint(const std::string&) override { return false; }
  std::vector<platform::DeletionFailure> FinishInterruptedWork() override {
    platform::DeletionFailure notFound{
        "/x", platform::Counted("an interrupted delete had set %1 entry aside in %2; it was not found",
                                "an interrupted delete had set %1 entries aside in %2; they were not found", count_)
                  .Text(std::string(".veltrum-deleting-1-AbCdEfGh"))};
    platform::DeletionFailure left{"/x", {}};
    left.unseenLeft = count_;
    left.unseenNamed = {"a"};
    return {std::move(notFound), std::move(left)};
  }

  std::vector<platform::TMessageText> reasons;

 private:
  std::size_t count_;
};

class DeleteWords : public ::testing::Test {
 protected:
  void SetUp() override { l10n::InitLocalisation({"", QStringLiteral(VELTRUM_LOCALE_DIR)}); }
  void TearDown() override {
    l10n::FinishLocalisation();
    QLocale::setDefault(QLocale::c());
  }
};

// `count` items "/x/1".."/x/<count>" as a scan saw them.
std::pair<std::vector<SelectionEntry>, std::vector<platform::SeenPath>> Items(std::size_t count) {
  std::vector<SelectionEntry> entries;
  std::vector<platform::SeenPath> seen;
  for (std::size_t i = 1; i <= count; ++i) {
    entries.push_back({u"/x/" + std::u16string(1, char16_t(u'0' + i)), nullptr, false});
    platform::SeenItem folder, item;
    folder.name = "/x";
    item.name = std::to_string(i);
    seen.push_back({folder, item});
  }
  return {entries, seen};
}

TEST_F(DeleteWords, AreCountedInTheChosenLanguage) {
  struct Case {
    const char* language;
    std::size_t count;
    const char* deleteQuestion;
    const char* trashQuestion;
    const char* deleteReport;  // its lead and the line of the last item
    const char* trashReport;   // its lead
    const char* leftUnseen;
    const char* notFound;      // what an interrupted delete had set aside
    const char* morePaths;     // the question's last line past the paths it names
  };
  const Case cases[] = {
      {"en", 1, "Delete 1 item permanently? It cannot be restored, not even from the Trash.",
       "Move 1 item to the Trash?", "1 item could not be deleted:\n\n/x/1: r; 1 more selected item was not tried",
       "1 item could not be moved to the Trash and was left in place:",
       "/x: left 1 item the scan did not see or that changed since, with the folders holding it: a",
       "/x: an interrupted delete had set 1 entry aside in .veltrum-deleting-1-AbCdEfGh; it was not found",
       "and 1 more"},
      {"en", 2, "Delete 2 items permanently? They cannot be restored, not even from the Trash.",
       "Move 2 items to the Trash?",
       "2 items could not be deleted:\n\n/x/1: r\n/x/2: r; 2 more selected items were not tried",
       "2 items could not be moved to the Trash and were left in place:",
       "/x: left 2 items the scan did not see or that changed since, with the folders holding them: a and 1 more",
       "/x: an interrupted delete had set 2 entries aside in .veltrum-deleting-1-AbCdEfGh; they were not found",
       "and 2 more"},
      {"de", 1, "1 Element endgültig löschen? Es lässt sich nicht wiederherstellen, auch nicht aus dem Papierkorb.",
       "1 Element in den Papierkorb verschieben?",
       "1 Element konnte nicht gelöscht werden:\n\n/x/1: r; 1 weiteres ausgewähltes Element wurde nicht versucht",
       "1 Element konnte nicht in den Papierkorb verschoben werden und blieb, wo es war:",
       "/x: 1 Element, das der Scan nicht gesehen hat oder das sich seitdem geändert hat, wurde mit den Ordnern, "
       "die es enthalten, belassen: a",
       "/x: ein unterbrochenes Löschen hatte 1 Eintrag in .veltrum-deleting-1-AbCdEfGh beiseitegelegt; er wurde "
       "nicht gefunden",
       "und 1 weiteres"},
      {"de", 2, "2 Elemente endgültig löschen? Sie lassen sich nicht wiederherstellen, auch nicht aus dem Papierkorb.",
       "2 Elemente in den Papierkorb verschieben?",
       "2 Elemente konnten nicht gelöscht werden:\n\n/x/1: r\n/x/2: r; 2 weitere ausgewählte Elemente wurden nicht "
       "versucht",
       "2 Elemente konnten nicht in den Papierkorb verschoben werden und blieben, wo sie waren:",
       "/x: 2 Elemente, die der Scan nicht gesehen hat oder die sich seitdem geändert haben, wurden mit den Ordnern, "
       "die sie enthalten, belassen: a und 1 weitere",
       "/x: ein unterbrochenes Löschen hatte 2 Einträge in .veltrum-deleting-1-AbCdEfGh beiseitegelegt; sie wurden "
       "nicht gefunden",
       "und 2 weitere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
    l10n::SwitchLanguage(QString::fromLatin1(c.language));
    QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
    RefusingDisposal disposal(c.count);
    const auto [entries, seen] = Items(c.count);
    const std::vector<std::u16string> roots{u"/scanned"};

    ScriptedDialogs yes(true);
    EXPECT_EQ(DeleteSelection(entries, seen, false, roots, disposal, yes), DeleteOutcome::PartlyFailed);
    ASSERT_EQ(yes.questions.size(), 1);
    EXPECT_EQ(yes.questions[0].section(u'\n', 0, 0), QString::fromUtf8(c.deleteQuestion));
    ASSERT_EQ(yes.errors.size(), 1);
    EXPECT_TRUE(yes.errors[0].startsWith(QString::fromUtf8(c.deleteReport))) << yes.errors[0].toStdString();
    EXPECT_TRUE(yes.errors[0].endsWith(QString::fromUtf8(c.leftUnseen))) << yes.errors[0].toStdString();
    EXPECT_TRUE(yes.errors[0].split(u'\n').contains(QString::fromUtf8(c.notFound))) << yes.errors[0].toStdString();

    ScriptedDialogs trashYes(true);
    EXPECT_EQ(DeleteSelection(entries, seen, true, roots, disposal, trashYes), DeleteOutcome::PartlyFailed);
    ASSERT_EQ(trashYes.questions.size(), 1);
    EXPECT_EQ(trashYes.questions[0].section(u'\n', 0, 0), QString::fromUtf8(c.trashQuestion));
    ASSERT_EQ(trashYes.errors.size(), 1);
    EXPECT_TRUE(trashYes.errors[0].startsWith(QString::fromUtf8(c.trashReport)))
        << trashYes.errors[0].toStdString();

    const auto [many, manySeen] = Items(kPathsNamedInQuestion + c.count);
    ScriptedDialogs no(false);
    EXPECT_EQ(DeleteSelection(many, manySeen, false, roots, disposal, no), DeleteOutcome::Declined);
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].endsWith(QLatin1Char('\n') + QString::fromUtf8(c.morePaths)))
        << no.questions[0].toStdString();
  }
}

// What the walk to an item says when the item is not as the scan saw it, in the report in
// the chosen language: a file that is a folder now, one gone since, and one whose
// listing's root is reached through a link in a folder others may write.
// Why a listed item is not deleted is in the words of the language, what lies on the disk
// in its place included.
TEST_F(DeleteWords, WhatTheDiskHoldsInsteadOfAListedItemIsInTheChosenLanguage) {
  const veltrum::testing::TempFolder folder;
  const std::string link = folder.Path() + "/link";
  std::filesystem::create_symlink("elsewhere", link);
  const struct {
    const char* language;
    const char* told;
  } cases[] = {
      {"en", "on disk it is a symbolic link, the listing has a file"},
      {"de", "auf dem Datenträger ist es eine symbolische Verknüpfung, die Liste führt eine Datei"},
  };
  for (const auto& c : cases) {
    l10n::SwitchLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(ListingDifference(ListedItem{.folder = false, .size = 3}, link).toStdString(), c.told);
  }
}

TEST_F(DeleteWords, ReasonsOfAFailedDeleteAreInTheChosenLanguage) {
  namespace fs = std::filesystem;
  const veltrum::testing::TempFolder temp;
  ASSERT_TRUE(fs::create_directory(temp / "was-a-file"));
  ASSERT_TRUE(fs::create_directory(temp / "open"));
  fs::permissions(temp / "open", fs::perms::all);
  fs::create_directory_symlink(temp.Path(), temp / "open/data");
  platform::SeenItem root, changed, missing, listedRoot;
  root.name = temp.Path();
  root.kind = platform::SeenKind::Folder;
  changed.name = "was-a-file";
  changed.kind = platform::SeenKind::File;
  missing.name = "gone";
  listedRoot.name = temp / "open/data";  // known by no identity, as a listing's
  listedRoot.kind = platform::SeenKind::Folder;
  RefusingDisposal disposal(0);
  disposal.reasons = {platform::FindAsSeen({root, changed}).reason, platform::FindAsSeen({root, missing}).reason,
                      platform::FindAsSeen({listedRoot, missing}).reason};

  struct Case {
    const char* language;
    const char* changedLine;
    const char* missingLine;
    const char* linkLine;  // $: the temporary folder
  };
  const Case cases[] = {
      {"en", "/x/1: it is a folder now, the scan saw a file", "/x/2: it is no longer there",
       "/x/3: the symbolic link $/open/data is not followed: it lies in a folder other users may write"},
      {"de", "/x/1: es ist jetzt ein Ordner, beim Scan war es eine Datei", "/x/2: es ist nicht mehr da",
       "/x/3: die symbolische Verknüpfung $/open/data wird nicht verfolgt: sie liegt in einem Ordner, in den andere "
       "Benutzer schreiben dürfen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    l10n::SwitchLanguage(QString::fromLatin1(c.language));
    const auto [entries, seen] = Items(3);
    ScriptedDialogs yes(true);
    EXPECT_EQ(DeleteSelection(entries, seen, false, std::vector<std::u16string>{u"/scanned"}, disposal, yes),
              DeleteOutcome::PartlyFailed);
    ASSERT_EQ(yes.errors.size(), 1);
    const QStringList lines = yes.errors[0].split(u'\n');
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.changedLine))) << yes.errors[0].toStdString();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.missingLine))) << yes.errors[0].toStdString();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.linkLine).replace(u'$', QString::fromStdString(temp.Path()))))
        << yes.errors[0].toStdString();
  }
}

// Why the Trash refuses an item, in the chosen language: the Trash itself, and an item
// whose Trash would be under a data folder that cannot be made. Both stay where they are.
TEST_F(DeleteWords, ReasonsOfAFailedMoveToTheTrashAreInTheChosenLanguage) {
  const veltrum::testing::TempFolder temp;
  ASSERT_TRUE(std::filesystem::create_directories(temp / "data/Trash"));
  {
    std::ofstream(temp / "blocked") << "a file";
    std::ofstream(temp / "keep.txt") << "k";
  }
  const std::string dataFolder = temp / "blocked/data";
  const platform::TrashResult itself = platform::MoveToTrash(temp / "data", temp / "data");
  const platform::TrashResult blocked = platform::MoveToTrash(temp / "keep.txt", dataFolder);
  ASSERT_FALSE(itself.moved);
  ASSERT_FALSE(blocked.moved);
  EXPECT_TRUE(std::filesystem::exists(temp / "data/Trash"));
  EXPECT_TRUE(std::filesystem::exists(temp / "keep.txt"));
  const std::string notADirectory = platform::ErrorText(ENOTDIR);
  struct Case {
    const char* language;
    const char* itself;
    std::string blocked;
  };
  const Case cases[] = {
      {"en", "the Trash itself cannot be moved to the Trash",
       "cannot create the data folder " + dataFolder + ": " + notADirectory},
      {"de", "der Papierkorb selbst kann nicht in den Papierkorb verschoben werden",
       "der Datenordner " + dataFolder + " kann nicht angelegt werden: " + notADirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    l10n::SwitchLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(l10n::TranslateMessage(itself.reason), QString::fromUtf8(c.itself));
    EXPECT_EQ(l10n::TranslateMessage(blocked.reason), QString::fromStdString(c.blocked));
  }
}

}  // namespace
}  // namespace veltrum::mainwindow
