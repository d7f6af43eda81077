// The placement values and how a form is placed: the position mode a restore leaves
// (what the window system may choose when the form shows), the state a form takes when
// the stored one says nothing, and the placement of a form shown in an MDI area.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "FormFixture.h"
#include "storage/VlFormPlacementValues.h"

namespace veltrum::storage::testing {
namespace {

using toolkit::TFormStyle;
using toolkit::TPosition;
using toolkit::TVlForm;
using toolkit::TWindowState;

class PlacementModes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application(false); }
  void SetUp() override { store_ = OpenStore(dir_ / "Veltrum3.ini"); }
  void TearDown() override { TVlForm::SetMainForm(nullptr); }
  void Store(const std::u16string& section) { store_->SetAsString(section); }

  TempFolder dir_;
  std::unique_ptr<TVlAppIniFileStorage> store_;
};

// How the form was placed before the restore, as the program would have done it.
enum class Placed { Never, Resized, Moved, Both };

void Place(TVlForm& form, Placed placed) {
  if (placed == Placed::Resized || placed == Placed::Both) form.resize(300, 200);
  if (placed == Placed::Moved) form.move(100, 100);
  if (placed == Placed::Both) form.setGeometry(100, 100, 300, 200);
}

// A restore that applies a position sets the form's position mode first: the stored
// parts become the form's own, what it does not restore stays the window system's to
// choose when the form shows. A restore that applies nothing leaves the mode.
TEST_F(PlacementModes, ARestoreSetsThePositionModeBeforeItPlacesTheForm) {
  const struct {
    const char* what;
    Placed placed;
    TPlacementOptions options;
    std::u16string stored;
    TPosition mode;
  } cases[] = {
      {"size and location", Placed::Never, PlacementOptions({fpSize, fpLocation}), u"NormPos=10,20,410,320",
       TPosition::poDesigned},
      {"size of a form the system places", Placed::Never, PlacementOptions({fpSize}), u"NormPos=10,20,410,320",
       TPosition::poDefaultPosOnly},
      {"location of a form the system places", Placed::Never, PlacementOptions({fpLocation}),
       u"NormPos=10,20,410,320", TPosition::poDefaultSizeOnly},
      {"size of a sized form", Placed::Resized, PlacementOptions({fpSize}), u"NormPos=10,20,410,320",
       TPosition::poDefaultPosOnly},
      {"location of a sized form", Placed::Resized, PlacementOptions({fpLocation}), u"NormPos=10,20,410,320",
       TPosition::poDesigned},
      {"location of a moved form", Placed::Moved, PlacementOptions({fpLocation}), u"NormPos=10,20,410,320",
       TPosition::poDesigned},
      {"location of a placed form", Placed::Both, PlacementOptions({fpLocation}), u"NormPos=10,20,410,320",
       TPosition::poDesigned},
      {"other pixels per inch", Placed::Never, PlacementOptions({fpSize, fpLocation}),
       u"NormPos=10,20,410,320\nPixelsPerInch=120", TPosition::poDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(u"[P]\n" + c.stored + u"\n");
    TVlForm form;
    Place(form, c.placed);
    RestoreWindowPlacement(form, *store_, u"P", c.options);
    EXPECT_EQ(form.Position(), c.mode);
    // The mode is what Qt hands the window system when the form shows.
    const bool designedPlace = c.mode == TPosition::poDesigned || c.mode == TPosition::poDefaultSizeOnly;
    const bool designedSize = c.mode == TPosition::poDesigned || c.mode == TPosition::poDefaultPosOnly;
    EXPECT_EQ(form.testAttribute(Qt::WA_Moved), designedPlace);
    EXPECT_EQ(form.testAttribute(Qt::WA_Resized), designedSize);
    if (c.mode == TPosition::poDefault) continue;
    if (HasOption(c.options, fpLocation)) {
      EXPECT_EQ(form.geometry().topLeft(), QPoint(10, 20));
    }
    if (HasOption(c.options, fpSize)) {
      EXPECT_EQ(form.geometry().size(), QSize(400, 300));
    }
  }
}

// A stored show command that names no state leaves the state the form starts in: the
// main form maximised when it holds an MDI area or is a plain form the system places,
// else normal.
TEST_F(PlacementModes, AShowCommandThatNamesNoStateLeavesTheFormsOwn) {
  const struct {
    const char* what;
    bool mdiFrame;
    Placed placed;
    bool main;
    TWindowState state;
  } cases[] = {
      {"main form the system places", false, Placed::Never, true, TWindowState::wsMaximized},
      {"main form placed by the program", false, Placed::Both, true, TWindowState::wsNormal},
      {"main form holding an MDI area", true, Placed::Both, true, TWindowState::wsMaximized},
      {"other form the system places", false, Placed::Never, false, TWindowState::wsNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(u"[P]\nShowCmd=4\n");
    TVlForm form, other;
    if (c.mdiFrame) new QMdiArea(&form);
    EXPECT_EQ(form.FormStyle(), c.mdiFrame ? TFormStyle::fsMDIForm : TFormStyle::fsNormal);
    Place(form, c.placed);
    TVlForm::SetMainForm(c.main ? &form : &other);
    RestoreWindowPlacement(form, *store_, u"P", PlacementOptions({fpState}));
    EXPECT_EQ(form.WindowState(), c.state);
  }
}

// An MDI child's placement is its sub-window's in the area: saved minimised it keeps
// the flag that its minimised position is set, and restored it takes its state and
// normal rectangle there.
TEST_F(PlacementModes, AnMdiChildIsPlacedInItsArea) {
  TVlForm frame;
  frame.setGeometry(50, 50, 800, 600);
  auto* area = new QMdiArea(&frame);
  area->setGeometry(frame.rect());
  TVlForm::SetMainForm(&frame);
  frame.show();
  auto* child = new TVlForm;
  QMdiSubWindow* window = area->addSubWindow(child);
  window->setGeometry(10, 20, 200, 150);
  window->show();
  EXPECT_EQ(child->FormStyle(), TFormStyle::fsMDIChild);
  EXPECT_EQ(frame.FormStyle(), TFormStyle::fsMDIForm);
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 5000));
  EXPECT_EQ(child->WindowState(), TWindowState::wsMinimized);
  SaveWindowPlacement(*child, *store_, u"P", PlacementOptions({fpState, fpSize, fpLocation}));
  const std::string saved = QString::fromStdU16String(store_->AsString()).remove(u'\r').toStdString();
  EXPECT_NE(saved.find("ShowCmd=2\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Flags=1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("NormPos=10,20,210,170\n"), std::string::npos) << saved;

  Store(u"[P]\nShowCmd=3\nNormPos=30,40,330,240\n");
  auto* restored = new TVlForm;
  QMdiSubWindow* second = area->addSubWindow(restored);
  second->show();
  RestoreWindowPlacement(*restored, *store_, u"P", PlacementOptions({fpState, fpSize, fpLocation}));
  EXPECT_TRUE(second->isMaximized());
  EXPECT_FALSE(frame.isMaximized()) << "the child's state is its own in the area";
  EXPECT_EQ(restored->WindowState(), TWindowState::wsMaximized);
  second->showNormal();
  EXPECT_EQ(second->geometry(), QRect(30, 40, 300, 200));
}

}  // namespace
}  // namespace veltrum::storage::testing
