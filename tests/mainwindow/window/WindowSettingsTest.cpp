// The settings file after a session: exactly the expected keys; defaults for a missing
// file; damaged values cost only themselves; the value rules of the restore.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/views/FileListColumns.h"
#include "storage/MemIniFile.h"
#include "tests/support/FileContents.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow::test {
namespace {

std::set<std::string> KeysOf(const std::string& iniText, const std::string& section) {
  storage::TMemIniFile ini;
  ini.LoadFromBytes(iniText);
  std::set<std::string> keys;
  // Placement keys carry the desktop size; their stems are compared.
  for (const std::u16string& line : ini.ReadSectionValues(QString::fromStdString(section).toStdU16String())) {
    QString key = QString::fromStdU16String(line).section(QLatin1Char('='), 0, 0).toLower();
    key.remove(QRegularExpression(QStringLiteral("\\(\\d+x\\d+\\)$")));
    keys.insert(key.toStdString());
  }
  return keys;
}

std::string ValueOf(const std::string& iniText, const char16_t* key) {
  storage::TMemIniFile ini;
  ini.LoadFromBytes(iniText);
  return QString::fromStdU16String(ini.ReadString(u"frmVeltrumMain", key, u"<missing>")).toStdString();
}

std::set<std::string> ExpectedKeys() {
  std::set<std::string> keys;
  const auto columns = [&keys](const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
      keys.insert(prefix + std::to_string(i) + "width");
      keys.insert(prefix + std::to_string(i) + "pos");
    }
  };
  columns("col", 9);
  columns("filescol", 6);
  columns("extcol", 7);
  for (int i = 0; i < 12; ++i) keys.insert("color" + std::to_string(i));
  for (const char* key :
       {"maxfiles", "pageindex", "language", "showtreemap", "showfiletypes", "formwidth", "formheight",
        "actwindowscontextmenu_checked", "fontheight4", "rowheight4", "showmaxmodifieddate", "showhorizontallines",
        "altrowcolors", "decimalplaces", "gradientenabled", "lastupdatecheck",
        // the listed properties
        "actdisplaybytes_checked", "actdisplaydynamic_checked", "actdisplaygb_checked", "actdisplaykb_checked",
        "actdisplaymb_checked", "actrunasadmin_checked", "cbdontshowwarning_checked", "rbmatchfilename_checked",
        "rbmatchpath_checked", "actcheckforupdates_checked", "pantreemap_height", "panext_width",
        "actshowallocatedsize_checked", "actautoscan_checked", "actshowfreespace_checked", "actdisplaytb_checked",
        "cbshowfolders_checked", "actshowtreemapfilenames_checked",
        // the placement
        "formversion", "flags", "showcmd", "minmaxpos", "normpos", "pixelsperinch"}) {
    keys.insert(key);
  }
  return keys;
}

using WindowSettings = WindowTest;

TEST_F(WindowSettings, FileAfterCloseHoldsExactlyTheWindowsKeys) {
  {
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->close();
  }
  const std::string ini = ReadIni();
  const std::set<std::string> keys = KeysOf(ini, "frmVeltrumMain");
  EXPECT_EQ(keys.count("color12"), 0u);
  EXPECT_EQ(keys.count("fontsize"), 0u);
  EXPECT_EQ(keys.count("uitheme"), 0u);
  EXPECT_EQ(keys, ExpectedKeys()) << ini;
  EXPECT_EQ(ValueOf(ini, u"actRunAsAdmin_Checked"), "FALSE");
  EXPECT_EQ(ValueOf(ini, u"maxfiles"), "1000");
  EXPECT_EQ(ValueOf(ini, u"language"), "en");
}

TEST_F(WindowSettings, MissingFileGivesTheDefaults) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->cbMaxFiles->currentIndex(), 2);  // the 1000 item
  EXPECT_EQ(window->pageTabs->currentIndex(), 0);
  EXPECT_TRUE(window->actShowTreemap->isChecked());
  EXPECT_TRUE(window->actShowFileTypes->isChecked());
  EXPECT_EQ(window->ViewOptions().TreeDecimals, 1);
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_pallete[12], 0x484848);
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_pallete, treemap::DefaultTreemapPalette());
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_fileextensions[4], QStringLiteral("appimage,run,sh,bash,elf,out"));
  EXPECT_TRUE(window->ViewOptions().TreemapColors.tm_fileextensions[12].isEmpty());
  EXPECT_EQ(window->DisplayUnits->checkedAction(), window->actDisplayDynamic);
  EXPECT_EQ(window->vstExt->ColumnWidth(5), 25);
  EXPECT_EQ(window->vst->RowHeight(), 21);
  EXPECT_EQ(std::make_pair(window->vst->SortColumn(), window->vst->SortDescending()), std::make_pair(2, true));
  EXPECT_EQ(std::make_pair(window->vstFiles->SortColumn(), window->vstFiles->SortDescending()),
            std::make_pair(2, true));
  EXPECT_EQ(std::make_pair(window->vstExt->SortColumn(), window->vstExt->SortDescending()), std::make_pair(1, true));
}

// A second window of the program opens cascaded from the first, not exactly on top of it.
TEST_F(WindowSettings, ASecondWindowOpensBesideTheFirst) {
  WriteIni("[frmVeltrumMain]\nNormPos=40,60,1000,400\nFormWidth=960\nFormHeight=340\n");
  const auto first = MakeWindow();
  first->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
  struct TAnotherWindowOpen {
    TAnotherWindowOpen() { Startup().AnotherWindowOpen = true; }
    ~TAnotherWindowOpen() { Startup().AnotherWindowOpen = false; }
  } anotherWindowOpen;
  const auto second = MakeWindow();
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
  EXPECT_GT(second->pos().y(), first->pos().y()) << "exactly on top of the first";
  EXPECT_GE(second->pos().x(), first->pos().x());
}

TEST_F(WindowSettings, DamagedValuesFallBackAloneAndTheRestIsRestored) {
  // Non-numeric values, a value broken by a line break, and a file cut off mid-line.
  WriteIni(
      "[frmVeltrumMain]\r\n"
      "fontheight4=abc\r\n"
      "col0width=wide\r\n"
      "maxfiles=lots\r\n"
      "decimalplaces=7\r\n"
      "tmfileextensions1=flac,\r\n"
      "opus\r\n"
      "pageindex=x\r\n"
      "color3=nonsense\r\n"
      "showtreemap=FALSE\r\n"
      "actDisplayMB_Checked=TRUE\r\n"
      "col1width=123\r\n"
      "rowheight4=30\r\n"
      "tmfileextensions2=mkv\r\n"
      "showfiletypes=NO\r\n"
      "FormHeight=600\r\n"
      "altrowcolors=1\r\n"
      "showhorizontallines=2\r\n"
      "extcol5width=300\r\n"
      "uitheme=7\r\n"
      "colo");
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->ViewOptions().TreeFontHeight, 12);
  EXPECT_EQ(window->ViewOptions().TreeRowHeight, 30);
  EXPECT_EQ(window->vst->ColumnWidth(0), 227);  // the designed width
  EXPECT_EQ(window->vst->ColumnWidth(1), 123);
  EXPECT_EQ(window->cbMaxFiles->currentIndex(), 0);  // a non-numeric limit reads as "ALL"
  EXPECT_EQ(window->ViewOptions().TreeDecimals, 1);
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_fileextensions[0], QStringLiteral("flac,"));
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_fileextensions[1], QStringLiteral("mkv"));
  EXPECT_EQ(window->ViewOptions().TreemapColors.tm_pallete[3], treemap::DefaultTreemapPalette()[3]);
  EXPECT_FALSE(window->actShowTreemap->isChecked());
  EXPECT_FALSE(window->actShowFileTypes->isChecked());
  EXPECT_EQ(window->DisplayUnits->checkedAction(), window->actDisplayMB);
  EXPECT_EQ(window->height(), 600);  // a size that fits the (800 x 800) offscreen screen
  EXPECT_EQ(window->ViewOptions().TreeAltRowColors, 1);
  EXPECT_EQ(window->ViewOptions().TreeHorizontalLines, 2);
  EXPECT_EQ(window->vstExt->ColumnWidth(5), 25);
  EXPECT_EQ(window->ViewOptions().UITheme, 0);
  window->close();
  const std::string ini = ReadIni();
  EXPECT_EQ(ValueOf(ini, u"decimalplaces"), "1");
  EXPECT_EQ(ValueOf(ini, u"maxfiles"), "0");
  EXPECT_EQ(ValueOf(ini, u"fontheight4"), "12");
  EXPECT_EQ(ValueOf(ini, u"tmfileextensions2"), "mkv");
}

struct DesignedColumn {
  const char* title;
  int width;
  int position;  // from the left
  grid::TAlignment alignment;
  int minWidth;
};
constexpr grid::TAlignment kLeft = grid::taLeftJustify, kRight = grid::taRightJustify;

// Each view's columns by index, as designed.
std::vector<std::pair<const char*, std::vector<DesignedColumn>>> DesignedViews() {
  return {{"vst",
           {{"Folder", 227, 0, kLeft, 10},
            {"% of Parent", 81, 1, kRight, 10},
            {"Size", 90, 2, kRight, 10},
            {"Files", 70, 5, kRight, 10},
            {"Modified", 140, 7, kLeft, 10},
            {"Attributes", 70, 8, kLeft, 0},
            {"Folders", 60, 6, kRight, 10},
            {"Items", 60, 4, kRight, 10},
            {"Allocated", 90, 3, kRight, 10}}},
          {"vstFiles",
           {{"File Name", 530, 0, kLeft, 10},
            {"Percent of Drive", 110, 1, kRight, 10},
            {"Size", 100, 2, kRight, 10},
            {"Modified", 140, 4, kLeft, 10},
            {"Attributes", 68, 5, kLeft, 0},
            {"Allocated", 100, 3, kRight, 10}}},
          {"vstExt",
           {{"File Type", 101, 2, kLeft, 10},
            {"Size", 74, 4, kRight, 10},
            {"Files", 62, 6, kRight, 10},
            {"Percent", 59, 3, kRight, 10},
            {"Extension", 70, 1, kLeft, 10},
            {"", 25, 0, kLeft, 25},
            {"Allocated", 74, 5, kRight, 10}}}};
}

TEST_F(WindowSettings, ViewColumnsStartAsDesigned) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  for (const auto& [name, designed] : DesignedViews()) {
    const TTreeGridView& view = *window->findChild<TTreeGridView*>(QString::fromLatin1(name));
    ASSERT_EQ(view.ColumnCount(), static_cast<int>(designed.size())) << name;
    for (int i = 0; i < view.ColumnCount(); ++i) {
      SCOPED_TRACE(std::string(name) + " column " + std::to_string(i));
      const DesignedColumn& expected = designed[static_cast<std::size_t>(i)];
      const grid::TGridTreeColumn& column = view.Header().Columns()[i];
      EXPECT_EQ(view.ColumnText(i), QString::fromUtf8(expected.title));
      EXPECT_EQ(view.ColumnPosition(i), expected.position);
      // The designed width, grown where the views' font needs more for the title (in the
      // header, beside the sort glyph); the dates widen to those the rows show. The file
      // types' name takes the width the others leave.
      const QFont font = window->lblFontSize->font();
      if (&view == window->vstExt && i == ext_column::TypeName) {
        EXPECT_EQ(view.Header().Columns().TotalWidth(), view.viewport()->width());
      } else {
        EXPECT_EQ(view.ColumnWidth(i),
                  std::max({expected.width, *expected.title ? ColumnWidthFor(view, font, view.ColumnText(i)) : 0,
                            *expected.title ? TitleWidthFor(view, i) : 0}));
      }
      EXPECT_GT(view.ColumnWidth(i), QFontMetrics(font).horizontalAdvance(view.ColumnText(i)) + 2 * view.TextMargin());
      EXPECT_EQ(column.Alignment(), expected.alignment);
      EXPECT_EQ(column.MinWidth(), expected.minWidth);
    }
  }
}

// Stored settings are keyed by column number and win over the designed layout: a single
// stored place moves its column, and a whole stored arrangement (also the index order an
// older settings file holds) comes back exactly.
TEST_F(WindowSettings, StoredColumnWidthsAndPlacesWin) {
  const std::vector<int> designed = {0, 1, 2, 5, 7, 8, 6, 4, 3};
  const std::vector<int> scrambled = {4, 0, 8, 1, 7, 2, 6, 3, 5};
  const struct {
    std::string keys;
    std::vector<int> treePlaces;  // empty: as designed
  } cases[] = {{"filescol3width=55\nfilescol3pos=0\nfilescol5width=140\n", {}},
               {"col0pos=0\ncol1pos=1\ncol2pos=2\ncol3pos=3\ncol4pos=4\ncol5pos=5\ncol6pos=6\ncol7pos=7\ncol8pos=8\n",
                {0, 1, 2, 3, 4, 5, 6, 7, 8}},
               {"col0pos=4\ncol1pos=0\ncol2pos=8\ncol3pos=1\ncol4pos=7\ncol5pos=2\ncol6pos=6\ncol7pos=3\ncol8pos=5\n",
                scrambled},
               {"col3pos=99\ncol4pos=-1\n", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteIni("[frmVeltrumMain]\n" + c.keys);
    {
      const auto window = MakeWindow();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      std::vector<int> places;
      for (int i = 0; i < window->vst->ColumnCount(); ++i) places.push_back(window->vst->ColumnPosition(i));
      EXPECT_EQ(places, c.treePlaces.empty() ? designed : c.treePlaces);
      if (c.keys.starts_with("filescol")) {
        EXPECT_EQ(window->vstFiles->ColumnWidth(3), 55);
        EXPECT_EQ(window->vstFiles->ColumnPosition(3), 0);
        EXPECT_EQ(window->vstFiles->ColumnWidth(5), 140);
        EXPECT_EQ(window->vstFiles->ColumnText(3), QStringLiteral("Modified"));
      }
      window->close();
    }
    // What was restored is what the next start finds.
    const std::string ini = ReadIni();
    for (int i = 0; i < 9; ++i) {
      const std::u16string key = u"col" + QString::number(i).toStdU16String() + u"pos";
      const int expected = (c.treePlaces.empty() ? designed : c.treePlaces)[static_cast<std::size_t>(i)];
      EXPECT_EQ(ValueOf(ini, key.c_str()), std::to_string(expected)) << i;
    }
    if (c.keys.starts_with("filescol")) {
      EXPECT_EQ(ValueOf(ini, u"filescol3width"), "55");
      EXPECT_EQ(ValueOf(ini, u"filescol3pos"), "0");
      EXPECT_EQ(ValueOf(ini, u"filescol0width"), "530");
    }
  }
}

TEST_F(WindowSettings, MaxFilesRestoresItsOwnItemElseTheThousandLimit) {
  for (const auto& [stored, index] : std::vector<std::pair<const char*, int>>{{"0", 0}, {"100000", 4}, {"500", 2}}) {
    SCOPED_TRACE(stored);
    WriteIni(std::string("[frmVeltrumMain]\nmaxfiles=") + stored + "\n");
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->cbMaxFiles->currentIndex(), index);
  }
}

// Two windows close one after the other: each one's change is in the file, the second
// window's close writes back unchanged what it read but not over what the first changed.
TEST_F(WindowSettings, TwoWindowsClosingKeepBothChanges) {
  WriteIni("[frmVeltrumMain]\nmaxfiles=1000\npageindex=0\n");
  auto first = MakeWindow();
  auto second = MakeWindow();
  for (TfrmVeltrumMain* window : {first.get(), second.get()}) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  first->cbMaxFiles->setCurrentIndex(0);  // "ALL"
  second->pageTabs->setCurrentIndex(1);
  first->close();
  first.reset();
  second->close();
  second.reset();
  EXPECT_EQ(ValueOf(ReadIni(), u"maxfiles"), "0");
  EXPECT_EQ(ValueOf(ReadIni(), u"pageindex"), "1");
}

// A portable copy registers nothing with the desktop until the user asks; an installed
// one does from its first start. A stored choice holds either way.
TEST_F(WindowSettings, TheDesktopEntriesDefaultToOnForAnInstalledCopyOnly) {
  for (const bool portable : {true, false}) {
    for (const char* stored : {"", "TRUE", "FALSE"}) {
      SCOPED_TRACE(std::string(portable ? "portable " : "installed ") + stored);
      std::remove(IniFileName().c_str());
      if (*stored) WriteIni(std::string("[frmVeltrumMain]\nactWindowsContextMenu_Checked=") + stored + "\n");
      Startup().IsPortable = portable;
      const auto window = MakeWindow();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      const bool expected = *stored ? std::string(stored) == "TRUE" : !portable;
      EXPECT_EQ(window->actWindowsContextMenu->isChecked(), expected);
      EXPECT_EQ(explorerMenuCalls_.back(), expected);  // the start writes or removes the entries
    }
  }
}

TEST_F(WindowSettings, OptionCommandsSaveAtOnce) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->actDisplayGB->trigger();
  EXPECT_EQ(ValueOf(ReadIni(), u"actDisplayGB_Checked"), "TRUE");
  EXPECT_EQ(ValueOf(ReadIni(), u"actDisplayDynamic_Checked"), "FALSE");
  window->actShowTreemap->trigger();
  EXPECT_EQ(ValueOf(ReadIni(), u"showtreemap"), "FALSE");
  EXPECT_FALSE(window->panTreemap->isVisible());
}

TEST_F(WindowSettings, AnUnwritableFileIsReportedOnceThroughTheSeam) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // A folder where the file should be: no write can replace it (not even root's).
  std::remove(IniFileName().c_str());
  ASSERT_EQ(::mkdir(IniFileName().c_str(), 0700), 0);
  window->actDisplayKB->trigger();
  window->actDisplayMB->trigger();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
}

// A save the window can no longer show (the store's last one, as the window goes without
// a close of its own, as when the application ends under it) says what failed on
// standard error, not in a box over a window that is being taken down.
TEST_F(WindowSettings, WhatTheLastSaveSaysAfterTheWindowGoesReachesStandardError) {
  auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  std::remove(IniFileName().c_str());
  ASSERT_EQ(::mkdir(IniFileName().c_str(), 0700), 0);  // no write can replace it
  messages_.Requests.clear();
  ::testing::internal::CaptureStderr();
  window.reset();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(messages_.Requests.empty()) << messages_.Requests[0].Content.toStdString();
  EXPECT_NE(told.find("Veltrum: Error: "), std::string::npos) << told;
  EXPECT_NE(told.find(IniFileName()), std::string::npos) << told;
}

// A settings file that holds no settings (a binary file saved under its name): the
// window says once that the settings were reset and where the old file is kept, and
// its save writes settings in its place without touching the kept copy.
TEST_F(WindowSettings, AFileThatHoldsNoSettingsIsKeptAsideAndToldOnce) {
  constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\0\0[frmVeltrumMain]\n";
  const std::string junk(kBinary, sizeof kBinary - 1);
  WriteIni(junk);
  const std::string kept = IniFileName() + ".unreadable";
  {
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(messages_.Requests.size(), 1u);
    const QString told = messages_.Requests[0].Content;
    EXPECT_TRUE(told.contains(QStringLiteral("reset"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(kept))) << told.toStdString();
    window->close();
  }
  EXPECT_EQ(veltrum::testing::ReadFile(kept), junk);
  EXPECT_EQ(ValueOf(ReadIni(), u"maxfiles"), "1000");
  const auto again = MakeWindow();
  again->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
  EXPECT_EQ(messages_.Requests.size(), 1u) << "told once";
}

// Settings that cannot be saved (the file marked read-only, as on a read-only mount)
// are said once, through the seam, when the window saves them, at an option command or
// at its close; the file stays as it was. The close says it also when the file already
// holds all the window would save: its user counts on the session being kept.
TEST_F(WindowSettings, SettingsThatCannotBeSavedAreToldOnce) {
  struct Case {
    const char* name;
    bool fileHoldsTheSession;  // written by a first session, so the close changes nothing
    bool optionChanged;
  };
  const Case cases[] = {{"closed", false, false},
                        {"an option changed, then closed", false, true},
                        {"closed with nothing to change", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)::chmod(IniFileName().c_str(), 0644);  // the previous case's file, when there is one
    WriteIni("[frmVeltrumMain]\nlanguage=en\n");
    if (c.fileHoldsTheSession) {
      const auto first = MakeWindow();
      first->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
      first->close();
    }
    const std::string before = ReadIni();
    ASSERT_EQ(::chmod(IniFileName().c_str(), 0444), 0);
    messages_.Requests.clear();
    {
      const auto window = MakeWindow();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      if (c.optionChanged) {
        window->actDisplayKB->trigger();
        window->actDisplayMB->trigger();
      }
      window->close();
    }
    ASSERT_EQ(messages_.Requests.size(), 1u);
    EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
    const QString told = messages_.Requests[0].Content;
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be saved"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(IniFileName()))) << told.toStdString();
    EXPECT_EQ(ReadIni(), before);
  }
}

// The settings lock's folder made in the test's own runtime folder while the object
// lives, so that a lock the test holds stops no other suite.
class LockFolderOfTheTest {
 public:
  explicit LockFolderOfTheTest(const std::string& folder) : runtime_(folder + "/run") {
    const char* const before = std::getenv("XDG_RUNTIME_DIR");
    if (before != nullptr) before_ = before;
    hadOne_ = before != nullptr;
    EXPECT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~LockFolderOfTheTest() {
    if (hadOne_) {
      ::setenv("XDG_RUNTIME_DIR", before_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  // The lock files made so far whose names end in `suffix` (".lock", ".users").
  std::vector<std::string> Files(const std::string& suffix) const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_ + "/Veltrum3-mutexes")) {
      if (entry.path().extension() == suffix) files.push_back(entry.path());
    }
    return files;
  }

 private:
  std::string runtime_;
  std::string before_;
  bool hadOne_ = false;
};

// Holds a lock file's lock through a descriptor of its own, until that is closed or the
// process ends; -1 when it cannot.
int HoldLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A read-only settings file is told at the close also when the session told another
// settings message before: here that the lock was held past its bound at the start.
TEST_F(WindowSettings, AReadOnlyFileIsToldAtTheCloseAfterAnotherSettingsMessage) {
  const LockFolderOfTheTest locks(Folder());
  WriteIni("[frmVeltrumMain]\nlanguage=en\n");
  MakeWindow().reset();  // the lock's files are made
  ASSERT_EQ(::chmod(IniFileName().c_str(), 0444), 0);
  const std::string before = ReadIni();
  const int held = HoldLock(locks.Files(".lock").at(0));
  ASSERT_GE(held, 0);
  messages_.Requests.clear();
  {
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->actDisplayKB->trigger();
    window->close();
  }
  ::close(held);
  ASSERT_EQ(messages_.Requests.size(), 2u);
  EXPECT_TRUE(messages_.Requests[0].Content.contains(QStringLiteral("Another process has held the lock")))
      << messages_.Requests[0].Content.toStdString();
  EXPECT_EQ(messages_.Requests[1].Icon, TMessageIcon::Error);
  EXPECT_TRUE(messages_.Requests[1].Content.contains(QStringLiteral("cannot be saved")))
      << messages_.Requests[1].Content.toStdString();
  EXPECT_EQ(ReadIni(), before);
}

// A run of the user's stopped (Ctrl+Z, SIGSTOP) right after it took the users file of the
// settings lock exclusively, as a run does for an instant when it joins the lock: the
// window still comes up, goes on without the lock and says so once. (Were it to wait for
// the stopped run, it would come up only when a watchdog ends that run, and say nothing.)
TEST_F(WindowSettings, ARunStoppedInTheSettingsLockNeitherStallsNorSilencesTheWindow) {
  const LockFolderOfTheTest locks(Folder());
  WriteIni("[frmVeltrumMain]\nlanguage=en\n");
  MakeWindow().reset();  // the lock's files are made
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t run = ::fork();
  ASSERT_NE(run, -1);
  if (run == 0) {
    for (const std::string& users : locks.Files(".users")) {
      if (HoldLock(users) < 0) ::_exit(1);
    }
    (void)!::write(ready[1], "s", 1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the run never took the users files";
  ::close(ready[0]);
  std::mutex watch;
  std::condition_variable over;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock hold(watch);
    if (!over.wait_for(hold, std::chrono::seconds(60), [&] { return done; })) ::kill(run, SIGKILL);
  });
  messages_.Requests.clear();
  {
    const auto window = MakeWindow();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(::waitpid(run, nullptr, WNOHANG), 0) << "the stopped run was ended first";
    window->actDisplayKB->trigger();
    window->close();
  }
  {
    std::lock_guard hold(watch);
    done = true;
  }
  over.notify_all();
  watchdog.join();
  ::kill(run, SIGKILL);
  ::waitpid(run, nullptr, 0);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Warning);
  EXPECT_TRUE(messages_.Requests[0].Content.contains(QStringLiteral("Another process has held the lock of the settings")))
      << messages_.Requests[0].Content.toStdString();
  EXPECT_EQ(ValueOf(ReadIni(), u"actDisplayKB_Checked"), "TRUE") << "saved without the lock";
}

// The settings file is a link another user made to root's file, settings or not: root's
// window neither reads nor writes through it, keeps no copy of it, and says so once,
// naming the link.
TEST_F(WindowSettings, TheWindowNeverReadsOrSavesThroughAnotherUsersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  const std::string rootsFile = IniFileName() + ".roots";
  for (const std::string before : {"[frmVeltrumMain]\nlanguage=en\n", "root's notes\n"}) {
    SCOPED_TRACE(before);
    messages_.Requests.clear();
    veltrum::testing::WriteFile(rootsFile, before);
    ASSERT_EQ(::symlink(rootsFile.c_str(), IniFileName().c_str()), 0);
    ASSERT_EQ(::lchown(IniFileName().c_str(), 12345, 12345), 0);
    {
      const auto window = MakeWindow();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      window->close();
    }
    ASSERT_EQ(messages_.Requests.size(), 1u);
    const QString told = messages_.Requests[0].Content;
    EXPECT_TRUE(told.contains(QString::fromStdString("symbolic link " + IniFileName() + " belongs to another user")))
        << told.toStdString();
    EXPECT_EQ(veltrum::testing::ReadFile(rootsFile), before);
    EXPECT_FALSE(std::ifstream(IniFileName() + ".unreadable").good());
    EXPECT_FALSE(std::ifstream(rootsFile + ".unreadable").good());
    ASSERT_EQ(::unlink(IniFileName().c_str()), 0);
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::test
