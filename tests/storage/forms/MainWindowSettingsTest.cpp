// The main window's settings end to end: an offscreen form with the eighteen listed
// components and [fpState, fpLocation] writes exactly the golden section on close and
// restores all of it on the next first show. Built twice: with one offscreen screen and
// with two side by side (VELTRUM_TWO_SCREENS).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScreen>
#include <QSplitter>
#include <filesystem>

#include "FormFixture.h"

namespace veltrum::storage::testing {
namespace {

namespace fs = std::filesystem;

#ifdef VELTRUM_TWO_SCREENS
constexpr bool kTwoScreens = true;
const std::string kDesktop = "(3840x1080)";
#else
constexpr bool kTwoScreens = false;
const std::string kDesktop = "(800x800)";  // the offscreen default screen
#endif

std::string GoldenSection(const std::string& showCmd, const std::string& normPos) {
  return "[frmVeltrumMain]\n"
         "FormVersion=0\n"
         "ShowCmd=" + showCmd + "\n"
         "Flags=0\n"
         "PixelsPerInch=96\n"
         "MinMaxPos" + kDesktop + "=-1,-1,-1,-1\n"
         "MinMaxPos=-1,-1,-1,-1\n"
         "NormPos" + kDesktop + "=" + normPos + "\n"
         "NormPos=" + normPos + "\n"
         "actDisplayBytes_Checked=FALSE\n"
         "actDisplayDynamic_Checked=TRUE\n"
         "actDisplayGB_Checked=FALSE\n"
         "actDisplayKB_Checked=FALSE\n"
         "actDisplayMB_Checked=FALSE\n"
         "actRunAsAdmin_Checked=FALSE\n"
         "cbDontShowWarning_Checked=FALSE\n"
         "rbMatchFilename_Checked=TRUE\n"
         "rbMatchPath_Checked=FALSE\n"
         "actCheckForUpdates_Checked=TRUE\n"
         "panTreemap_Height=200\n"
         "panExt_Width=300\n"
         "actShowAllocatedSize_Checked=FALSE\n"
         "actAutoScan_Checked=FALSE\n"
         "actShowFreeSpace_Checked=TRUE\n"
         "cbShowFolders_Checked=TRUE\n"
         "actDisplayTB_Checked=FALSE\n"
         "actShowTreemapFilenames_Checked=FALSE\n"
         "\n";
}

class MainWindowSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application(kTwoScreens); }
  TempFolder dir_;
  fs::path file_ = dir_ / "Veltrum3.ini";
};

TEST_F(MainWindowSettings, ScreensAreAsConfigured) {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  EXPECT_EQ("(" + std::to_string(desktop.width()) + "x" + std::to_string(desktop.height()) + ")", kDesktop);
}

TEST_F(MainWindowSettings, CloseWritesExactlyTheGoldenSection) {
  auto store = OpenStore(file_);
  {
    TestMainForm form;
    form.fstore->SetAppStorage(store.get());
    form.fstore->Loaded();
    form.show();
    form.close();
  }  // destroying the form after the close saves nothing more
  store->Flush();
  EXPECT_EQ(ReadFile(file_), GoldenSection("1", "100,120,740,600"));
}

TEST_F(MainWindowSettings, FirstShowRestoresEverything) {
  std::string stored = GoldenSection("1", "150,160,990,760");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"actRunAsAdmin_Checked=FALSE", "actRunAsAdmin_Checked=TRUE"},
                                 {"actDisplayDynamic_Checked=TRUE", "actDisplayDynamic_Checked=no"},
                                 {"panTreemap_Height=200", "panTreemap_Height=123"},
                                 {"panExt_Width=300", "panExt_Width=321"},
                                 {"rbMatchFilename_Checked=TRUE", "rbMatchFilename_Checked=FALSE"},
                                 {"rbMatchPath_Checked=FALSE", "rbMatchPath_Checked=TRUE"}}) {
    stored.replace(stored.find(from), from.size(), to);
  }
  WriteFile(file_, stored);
  auto store = OpenStore(file_);
  TestMainForm form;
  form.fstore->SetAppStorage(store.get());
  form.fstore->Loaded();
  form.show();
  EXPECT_TRUE(form.fstore->Restored());
  EXPECT_TRUE(form.action("actRunAsAdmin")->isChecked());
  EXPECT_FALSE(form.action("actDisplayDynamic")->isChecked());
  EXPECT_TRUE(form.radio("rbMatchPath")->isChecked());
  EXPECT_EQ(form.panel("panTreemap")->Height(), 123);
  EXPECT_EQ(form.panel("panExt")->Width(), 321);
  // fpLocation without fpSize: the stored left and top with the current size.
  EXPECT_EQ(form.geometry(), QRect(150, 160, 640, 480));
  form.close();
  store->Flush();
  // What was restored is saved back unchanged: the file round-trips byte for byte.
  std::string expected = stored;
  expected.replace(expected.find("actDisplayDynamic_Checked=no"), 28, "actDisplayDynamic_Checked=FALSE");
  const std::string normPos = "NormPos" + kDesktop + "=150,160,990,760";
  expected.replace(expected.find(normPos), normPos.size(), "NormPos" + kDesktop + "=150,160,790,640");
  expected.replace(expected.find("NormPos=150,160,990,760"), 23, "NormPos=150,160,790,640");
  EXPECT_EQ(ReadFile(file_), expected);
}

TEST_F(MainWindowSettings, UntouchedSettingsRoundTripByteForByte) {
  // Another section, a copy from another desktop size and a value no component knows
  // stay exactly as they were.
  std::string golden = "[CustomFolders]\nNumCustomFolders=1\nCustomFolder0=/home/user\n\n" +
                       GoldenSection("1", "100,120,740,600");
  golden.insert(golden.find("NormPos="), "NormPos(1024x768)=1,2,3,4\n");
  golden.insert(golden.find("\n\n", golden.find("[frmVeltrumMain]")) + 1, "Language=en\n");
  WriteFile(file_, golden);
  {
    auto store = OpenStore(file_);
    TestMainForm form;
    form.fstore->SetAppStorage(store.get());
    form.fstore->Loaded();
    form.show();
    form.close();
    store->Flush();
  }
  EXPECT_EQ(ReadFile(file_), golden);
}

TEST_F(MainWindowSettings, APaneHiddenInItsSplitterStoresItsLastShownSize) {
  QSplitter splitter(Qt::Vertical);
  new QWidget(&splitter);
  auto* pane = new toolkit::TVlPanel(&splitter);
  splitter.resize(300, 400);
  splitter.show();
  splitter.setSizes({250, 150});
  QCoreApplication::processEvents();
  const int shown = pane->Height();
  ASSERT_GT(shown, 100);
  pane->hide();  // the treemap's F9
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->Height(), shown) << "a pane stored while hidden would come back without a size";
  splitter.hide();  // the window closing
  EXPECT_EQ(pane->Height(), shown);
}

TEST_F(MainWindowSettings, AnUnreadableValueKeepsItsDefaultAndTheRestIsRead) {
  std::string stored = GoldenSection("1", "100,120,740,600");
  stored.replace(stored.find("panTreemap_Height=200"), 21, "panTreemap_Height=tall");
  stored.replace(stored.find("actRunAsAdmin_Checked=FALSE"), 27, "actRunAsAdmin_Checked=TRUE");
  WriteFile(file_, stored);
  auto store = OpenStore(file_);
  TestMainForm form;
  form.fstore->SetAppStorage(store.get());
  form.fstore->Loaded();
  form.show();
  EXPECT_EQ(form.panel("panTreemap")->Height(), 200);
  EXPECT_TRUE(form.action("actRunAsAdmin")->isChecked());
  EXPECT_TRUE(form.action("actShowFreeSpace")->isChecked());
}

TEST_F(MainWindowSettings, MaximisedWindowKeepsItsNormalRectangle) {
  auto store = OpenStore(file_);
  {
    TestMainForm form;
    form.fstore->SetAppStorage(store.get());
    form.fstore->Loaded();
    form.show();
    form.showMaximized();
    form.close();
  }
  store->Flush();
  EXPECT_EQ(ReadFile(file_), GoldenSection("3", "100,120,740,600"));

  TestMainForm again;
  again.fstore->SetAppStorage(store.get());
  again.fstore->Loaded();
  again.show();
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(again.normalGeometry().topLeft(), QPoint(100, 120));
}

}  // namespace
}  // namespace veltrum::storage::testing
