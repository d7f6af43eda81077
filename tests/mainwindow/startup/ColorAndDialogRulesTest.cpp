// Colour routines, the message dialogs' button rules and the window's small rules.
#include <gtest/gtest.h>

#include <QLocale>

#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/program/InformationBoxes.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/WindowMessageBackend.h"
#include "storage/utils/InformationMessages.h"

namespace veltrum::mainwindow {
namespace {

TEST(ColorRoutines, GreyRoundsHalvesToEven) {
  EXPECT_EQ(ColorToGrey(0x0000FF), 0x4C4C4C);  // red: 76.5 -> 76
  EXPECT_EQ(ColorToGrey(0xFF0000), 0x1A1A1A);  // blue: 25.5 -> 26
  EXPECT_EQ(ColorToGrey(0xFFFFFF), 0xFFFFFF);
  EXPECT_EQ(ColorToGrey(0x000000), 0x000000);
}

TEST(Theme, UiThemeRule) {
  EXPECT_EQ(NormaliseUITheme(5), 0);
  EXPECT_EQ(NormaliseUITheme(-1), 0);
  EXPECT_EQ(NormaliseUITheme(2), 2);
  EXPECT_TRUE(DarkAppearanceFor(0, true));
  EXPECT_FALSE(DarkAppearanceFor(1, true));
  EXPECT_TRUE(DarkAppearanceFor(2, false));
  EXPECT_TRUE(DarkAppearanceFor(7, true));
  const QPalette dark = DarkPalette();
  EXPECT_EQ(SelectionColorFor(false, dark), 0xC8C8C8);
  EXPECT_EQ(SelectionColorFor(true, dark),
            formatting::ScaleLuminance(toolkit::FromQColor(dark.color(QPalette::Active, QPalette::Highlight)), 0.8));
}

TEST(MessageDialogs, ButtonsIconsAndUnattendedAnswers) {
  EXPECT_EQ(CommonButtonsFor(mbYes | mbNo | mbHelp), unsigned(cbYes | cbNo));
  EXPECT_EQ(CommonButtonsFor(mbOK | mbCancel | mbAll), unsigned(cbOK | cbCancel));
  EXPECT_EQ(IconFor(TMsgDlgType::mtConfirmation), TMessageIcon::Question);
  EXPECT_EQ(IconFor(TMsgDlgType::mtCustom), TMessageIcon::None);
  for (const unsigned set :
       {unsigned(cbOK), cbOK | cbCancel, cbRetry | cbCancel, cbYes | cbNo, cbYes | cbNo | cbCancel}) {
    EXPECT_TRUE(IsSimpleButtonSet(set)) << set;
  }
  EXPECT_FALSE(IsSimpleButtonSet(cbAbort | cbRetry));
  EXPECT_EQ(UnattendedAnswer(cbOK), mrOk);
  EXPECT_EQ(UnattendedAnswer(cbYes | cbNo), mrNo);
  EXPECT_EQ(UnattendedAnswer(cbYes | cbNo | cbCancel), mrNo);
  EXPECT_EQ(UnattendedAnswer(cbOK | cbCancel), mrCancel);
  EXPECT_EQ(UnattendedAnswer(cbRetry | cbCancel), mrCancel);
}

TEST(MessageDialogs, CommandLineBackendAnswersWithoutAWindow) {
  SetMessageDialogBackend(&CommandLineMessageBackend());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageDialog(nullptr, QStringLiteral("Overwrite?"), TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
  const std::string text = ::testing::internal::GetCapturedStderr();
  SetMessageDialogBackend(nullptr);
  EXPECT_NE(text.find("Overwrite?"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// The settings components' information is an information box with an OK button and
// no owner, in the program's message seam, while the program shows such boxes.
TEST(MessageDialogs, SettingsInformationIsAnInformationBox) {
  struct Recorder : TMessageDialogBackend {
    std::vector<TMessageRequest> requests;
    int MessageBoxOrDialog(const TMessageRequest& request) override {
      requests.push_back(request);
      return mrOk;
    }
  } recorder;
  SetMessageDialogBackend(&recorder);
  {
    const TInformationBoxes boxes;
    storage::ShowInformation(platform::Said("Value %1 replaced").Text(std::string("APPL_NAME")));
  }
  ::testing::internal::CaptureStderr();
  storage::ShowInformation(platform::Said("Value %1 replaced").Text(std::string("FILEVERSION")));
  const std::string text = ::testing::internal::GetCapturedStderr();
  SetMessageDialogBackend(nullptr);
  ASSERT_EQ(recorder.requests.size(), 1u);
  EXPECT_EQ(recorder.requests[0].Owner, nullptr);
  EXPECT_EQ(recorder.requests[0].Icon, TMessageIcon::Information);
  EXPECT_EQ(recorder.requests[0].CommonButtons, unsigned(cbOK));
  EXPECT_EQ(recorder.requests[0].Content, QStringLiteral("Value APPL_NAME replaced"));
  EXPECT_NE(text.find("Value FILEVERSION replaced"), std::string::npos) << "without boxes, standard error";
}

TEST(MessageDialogs, WindowBoxOffersTheAskedButtonsAndMapsTheAnswer) {
  EXPECT_EQ(BoxButtons(cbYes | cbNo), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(BoxButtons(cbOK | cbCancel), QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(BoxButtons(0), QMessageBox::StandardButtons(QMessageBox::Ok));
  const std::pair<int, int> answers[] = {{QMessageBox::Ok, mrOk},       {QMessageBox::Cancel, mrCancel},
                                         {QMessageBox::Retry, mrRetry}, {QMessageBox::Yes, mrYes},
                                         {QMessageBox::No, mrNo},       {QMessageBox::Abort, mrAbort},
                                         {QMessageBox::Close, mrCancel}, {-1, mrCancel}};
  for (const auto& [button, result] : answers) EXPECT_EQ(ModalResultOfBoxButton(button), result) << button;
}

TEST(WindowRules, AFrameIsFittedIntoTheAvailableScreen) {
  const QRect available(0, 30, 1920, 1050);  // a panel above
  const struct {
    QRect frame, fitted;
  } cases[] = {
      {{100, 100, 1266, 766}, {100, 100, 1266, 766}},      // fits: stays
      {{100, 100, 35446, 766}, {0, 100, 1920, 766}},       // a damaged width
      {{1800, -200, 1266, 766}, {654, 30, 1266, 766}},     // off the right and top edges
      {{-500, 900, 2000, 20000}, {0, 30, 1920, 1050}},     // larger both ways
  };
  for (const auto& c : cases) EXPECT_EQ(FitFrameToScreen(c.frame, available), c.fitted) << c.frame.x();
  EXPECT_EQ(FitFrameToScreen({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10));  // no screen known
}

// The file-type pane keeps its width while the tree keeps its numbers, then gives way
// down to its minimum, and never takes more than there is.
TEST(WindowRules, SidePaneGivesWayToTheTreesNumbers) {
  struct Case {
    int total, given, treeNeeds, expected;
  };
  constexpr Case cases[] = {
      {1400, 488, 420, 488},  // room for both
      {800, 488, 420, 380},   // the pane gives way
      {500, 488, 420, 120},   // down to its minimum
      {1000, 200, 420, 200},  // a narrow pane stays as narrow as it was made
      {100, 488, 420, 100},   // never wider than the whole
  };
  for (const Case& c : cases) EXPECT_EQ(SidePaneWidth(c.total, c.given, c.treeNeeds, 120), c.expected) << c.total;
}

TEST(WindowRules, LargeIconsOnDenseScreensAndTallRows) {
  const struct {
    double ratio;
    int dpi, rowHeight;
    bool large;
  } cases[] = {{1.0, 96, 21, false}, {2.0, 96, 21, true}, {1.25, 96, 16, true}, {1.0, 120, 21, true}, {1.0, 96, 22, true}};
  for (const auto& c : cases)
    EXPECT_EQ(UsesLargeViewIcons(c.ratio, c.dpi, c.rowHeight), c.large) << c.ratio << " " << c.dpi << " " << c.rowHeight;
}

TEST(WindowRules, ScalingAndValueRanges) {
  EXPECT_EQ(MulDiv(1500, 96, 144), 1000);
  EXPECT_EQ(MulDiv(12, 144, 96), 18);
  EXPECT_EQ(MulDiv(25, 120, 96), 31);  // 31.25 -> 31
  EXPECT_EQ(FilesStatusWidths(1264, 96), (std::array<int, 3>{400, 564, 300}));
  const std::vector<TMaxFilesItem> items = MaxFilesItems(QLocale::c());
  EXPECT_EQ(MaxFilesIndexFor(0, items), 0);
  EXPECT_EQ(MaxFilesIndexFor(10000, items), 3);
  EXPECT_EQ(MaxFilesIndexFor(500, items), 2);
  EXPECT_EQ(DisplayTbCaption(QStringLiteral("Display TB values"), QStringLiteral("Display TB values"),
                             QStringLiteral("GB-Werte")),
            QStringLiteral("TB-Werte"));
  EXPECT_EQ(DisplayTbCaption(QStringLiteral("TB!"), QStringLiteral("Display TB values"), QStringLiteral("GB")),
            QStringLiteral("TB!"));
  EXPECT_EQ(DisplayTbCaption(QStringLiteral("Display TB values"), QStringLiteral("Display TB values"),
                             QStringLiteral("Gigabytes")),
            QStringLiteral("Display TB values"));
  EXPECT_EQ(MftDialogFilter(QStringLiteral("MFT dump files"), QStringLiteral("All Files")),
            QStringLiteral("MFT dump files (*.MFT *.mft);;All Files (*)"));
}

}  // namespace
}  // namespace veltrum::mainwindow
