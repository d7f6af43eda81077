// The drop-target core: the effect rule, the drop sequence, auto-scroll, registration.
#include "Fakes.h"

#include "dragdrop/DragDropError.h"

#include <QCursor>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::FakeControl;
using test::FilesSource;
using test::ProgramTarget;

TEST(EffectRule, ShiftStateAgainstAllowedEffects) {
  struct Case {
    TShiftState Shift;
    std::uint32_t Allowed, Effect;
  };
  const std::uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  const Case cases[] = {
      {0, all, DROPEFFECT_MOVE},
      {ssShift, all, DROPEFFECT_MOVE},
      {ssCtrl, all, DROPEFFECT_COPY},
      {ssCtrl | ssShift, all, DROPEFFECT_LINK},
      {ssCtrl, DROPEFFECT_MOVE, DROPEFFECT_MOVE},  // the fallback takes the only allowed one
      {0, DROPEFFECT_LINK | DROPEFFECT_COPY, DROPEFFECT_COPY},
      {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DropEffectFromShiftState(c.Shift, c.Allowed, true), c.Effect) << int(c.Shift) << " " << c.Allowed;
  EXPECT_EQ(KeyStateToShiftState(MK_SHIFT | MK_CONTROL | MK_ALT | MK_LBUTTON), ssShift | ssCtrl | ssAlt | ssLeft);
  EXPECT_EQ(DragTypesToDropEffect(dtCopy | dtLink), DROPEFFECT_COPY | DROPEFFECT_LINK);
}

TEST(DropTarget, ASourceThatCannotMoveIsRefusedAllTheWay) {
  ProgramTarget program;
  bool dropped = false;
  program.Target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t&) { dropped = true; };
  auto source = FilesSource({u"/tmp/a.mft"});
  std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  EXPECT_EQ(program.Target.DragEnter(source, MK_LBUTTON, ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(program.Target.DataObject(), nullptr);
  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  EXPECT_EQ(program.Target.DragOver(MK_LBUTTON, ProgramTarget::Inside, effect), DV_E_CLIPFORMAT);
  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  EXPECT_EQ(program.Target.Drop(source, 0, ProgramTarget::Inside, effect), E_UNEXPECTED);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_FALSE(dropped);
}

TEST(DropTarget, AMoveIsDeliveredAndReportedAsCopy) {
  ProgramTarget program;
  std::vector<std::u16string> seen;
  std::uint32_t effectInDrop = 0;
  program.Target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t& effect) {
    seen = test::Items(program.Target.Files());
    effectInDrop = effect;
  };
  auto source = FilesSource({u"/data/a.mft", u"/data/b.csv"});
  std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(program.Target.DragEnter(source, MK_LBUTTON | MK_CONTROL, ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);  // Ctrl changes nothing: only move is a drag type
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(program.Target.DragOver(MK_LBUTTON, ProgramTarget::Inside, effect), S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(program.Target.Drop(source, 0, ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"/data/a.mft", u"/data/b.csv"}));
  EXPECT_EQ(effectInDrop, DROPEFFECT_MOVE);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  std::uint16_t performed = TPerformedDropEffectClipboardFormat::GetClassClipboardFormat();
  EXPECT_EQ(source->WrittenData(performed), (std::vector<std::byte>{std::byte{1}, std::byte{0}, std::byte{0}, std::byte{0}}));
  // At rest the data formats are empty again and nothing is held.
  EXPECT_EQ(program.Target.Files().Count(), 0);
  EXPECT_EQ(program.Target.DataObject(), nullptr);
  EXPECT_EQ(program.Target.Target(), nullptr);
}

TEST(DropTarget, NoTargetUnderTheCursorSwitchesImageAndScrollingOff) {
  ProgramTarget program;
  auto source = FilesSource({u"/a"});
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(source, 0, TPoint{5, 5}, effect);
  EXPECT_FALSE(program.Target.ShowImage());
  EXPECT_FALSE(program.Target.AutoScroll());
  EXPECT_EQ(program.Target.DragOver(0, TPoint{5, 5}, effect), E_UNEXPECTED);
}

struct ScrollFixture : ::testing::Test {
  ProgramTarget program;
  std::uint32_t now = 1000;
  std::shared_ptr<TMimeDataObject> source = FilesSource({u"/a"});
  void SetUp() override {
    program.Target.TickCount = [this] { return now; };
    program.Window.bars_ = static_cast<TScrollBarKinds>(TScrollBarKind::Vertical);
    program.Window.vertical_ = {0, 100, 10, 50};
  }
  std::uint32_t Over(int clientY) {
    std::uint32_t effect = DROPEFFECT_MOVE;
    program.Target.DragOver(0, TPoint{1000 + 50, 1000 + clientY}, effect);
    return effect;
  }
};

TEST_F(ScrollFixture, TheZoneEdgeDecidesTheScrollBit) {
  std::uint32_t effect = DROPEFFECT_MOVE;
  ASSERT_EQ(program.Target.DragEnter(source, 0, TPoint{1050, 1050}, effect), S_OK);
  // The zone shrinks by twice a scroll bar's height (16) at the top and the bottom.
  EXPECT_EQ(program.Target.NoScrollZone(), (TRect{0, 32, 200, 68}));
  EXPECT_EQ(Over(32) & DROPEFFECT_SCROLL, 0u);
  EXPECT_NE(Over(31) & DROPEFFECT_SCROLL, 0u);
  EXPECT_EQ(Over(67) & DROPEFFECT_SCROLL, 0u);
  EXPECT_NE(Over(68) & DROPEFFECT_SCROLL, 0u);
}

TEST_F(ScrollFixture, AWindowWithoutScrollBarsNeverScrolls) {
  program.Window.bars_ = 0;
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(source, 0, TPoint{1050, 1001}, effect);
  EXPECT_EQ(Over(1), DROPEFFECT_MOVE);
  EXPECT_FALSE(program.Target.ScrollTimerActive());
}

TEST_F(ScrollFixture, TheCursorMustRestBeforeScrolling) {
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(source, 0, TPoint{1050, 1005}, effect);
  EXPECT_TRUE(program.Target.CheckScrollSpeed(TPoint{1050, 1005}, true));
  now += 5;  // a sample younger than 10 ms passes
  EXPECT_TRUE(program.Target.CheckScrollSpeed(TPoint{1090, 1005}, false));
  now += 95;  // 2 pixels in 100 ms: 20 pixels per second, the limit
  EXPECT_TRUE(program.Target.CheckScrollSpeed(TPoint{1052, 1005}, false));
  program.Target.CheckScrollSpeed(TPoint{1050, 1005}, true);
  now += 100;  // 3 pixels in 100 ms: too fast
  EXPECT_FALSE(program.Target.CheckScrollSpeed(TPoint{1053, 1005}, false));

  program.Target.CheckScrollSpeed(TPoint{1050, 1005}, true);
  now += 20;
  Over(5);
  EXPECT_TRUE(program.Target.ScrollTimerActive());
}

TEST_F(ScrollFixture, TheTickScrollsOnlyWhereTheBarCanMove) {
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.CursorPos = [] { return TPoint{1050, 1005}; };
  program.Target.DragEnter(source, 0, TPoint{1050, 1005}, effect);
  Over(5);
  now += 20;
  program.Target.ScrollTimerTick();
  EXPECT_EQ(program.Window.scrolled_, (std::vector{TScrollDirection::sdUp}));
  EXPECT_TRUE(program.Target.ScrollTimerActive());

  program.Window.scrolled_.clear();
  program.Window.vertical_ = {0, 100, 10, 91};  // already at its end
  Over(95);
  program.Target.CursorPos = [] { return TPoint{1050, 1095}; };
  program.Target.CheckScrollSpeed(TPoint{1050, 1095}, true);
  now += 20;
  program.Target.ScrollTimerTick();
  EXPECT_TRUE(program.Window.scrolled_.empty());
  EXPECT_FALSE(program.Target.ScrollTimerActive());
}

// The tick measures the cursor where it is now, not where the last drag call saw it: a
// cursor that has since moved fast holds the scrolling back.
TEST_F(ScrollFixture, TheTickMeasuresTheCursorWhereItIsNow) {
  struct Case {
    const char* name;
    QPoint cursorAtTick;  // where the pointer is when the timer ticks
    bool scrolls;
  };
  const Case cases[] = {
      {"resting where the drag call left it", {1050, 1005}, true},
      {"moved 60 pixels since, in 20 ms", {1050, 1065}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramTarget program;
    program.Target.TickCount = [this] { return now; };
    program.Window.bars_ = static_cast<TScrollBarKinds>(TScrollBarKind::Vertical);
    program.Window.vertical_ = {0, 100, 10, 50};
    std::uint32_t effect = DROPEFFECT_MOVE;
    QCursor::setPos(1050, 1005);
    ASSERT_EQ(program.Target.DragEnter(source, 0, TPoint{1050, 1005}, effect), S_OK);
    effect = DROPEFFECT_MOVE;
    program.Target.DragOver(0, TPoint{1050, 1005}, effect);
    QCursor::setPos(c.cursorAtTick);
    ASSERT_EQ(QCursor::pos(), c.cursorAtTick);
    now += 20;
    program.Target.ScrollTimerTick();
    EXPECT_EQ(program.Window.scrolled_.empty(), !c.scrolls);
    EXPECT_EQ(program.Target.ScrollTimerActive(), c.scrolls);
    program.Target.DragLeave();
  }
}

TEST(Registration, ChildrenFollowTheirParentAndNilClearsAll) {
  FakeControl parent({0, 0, 10, 10}, {0, 0}), other({0, 0, 10, 10}, {50, 0}), child({0, 0, 5, 5}, {2, 2}, &parent);
  TDropMixTarget target;
  target.SetMultiTarget(true);
  target.Register(&parent);
  target.Register(&other);
  target.Register(&child);
  target.Register(&parent);
  EXPECT_EQ(target.Targets(), (std::vector<TDropControl*>{&parent, &child, &other}));
  EXPECT_TRUE(child.accepting_);
  target.SetMultiTarget(false);
  target.Register(nullptr);
  EXPECT_TRUE(target.Targets().empty());
  EXPECT_FALSE(parent.accepting_);
}

TEST(Registration, NearestTargetTiesGoToTheEarlierControl) {
  FakeControl left({0, 0, 10, 10}, {0, 0}), right({0, 0, 10, 10}, {0, 0}), far({0, 0, 10, 10}, {100, 0});
  TDropMixTarget target;
  target.SetMultiTarget(true);
  target.Register(&left);
  target.Register(&right);
  target.Register(&far);
  EXPECT_EQ(target.FindNearestTarget({5, 5}), &left);        // inside two
  EXPECT_EQ(target.FindNearestTarget({10, 10}), &left);      // the widened edge counts as inside
  EXPECT_EQ(target.FindNearestTarget({55, 5}), &left);       // 45 from both: the earlier
  EXPECT_EQ(target.FindNearestTarget({60, 5}), &far);
  TDropMixTarget empty;
  EXPECT_EQ(empty.FindNearestTarget({0, 0}), nullptr);
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

TEST(DropTarget, FetchingAtEnterAndDisabledTargets) {
  test::ProgramTarget program;
  program.Target.SetGetDataOnEnter(true);
  std::size_t filesAtEnter = 0;
  program.Target.OnEnter = [&](TShiftState, const TPoint&, std::uint32_t&) {
    filesAtEnter = static_cast<std::size_t>(program.Target.Files().Count());
  };
  std::uint32_t effect = DROPEFFECT_MOVE;
  ASSERT_EQ(program.Target.DragEnter(test::FilesSource({u"/a", u"/b"}), 0, test::ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(filesAtEnter, 2u);
  program.Target.DragLeave();
  EXPECT_EQ(program.Target.Files().Count(), 0);

  // Offered, but the block holds no names: the fetch at enter fails.
  auto empty = std::make_shared<TMimeDataObject>(
      std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{{CF_HDROP, std::vector<std::byte>(24)}});
  effect = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(empty, 0, test::ProgramTarget::Inside, effect), DV_E_CLIPFORMAT);
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  program.Target.SetEnabled(false);
  effect = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(test::FilesSource({u"/a"}), 0, test::ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(program.Target.Target(), &program.Window);  // found, but refused
}

TEST(DropTarget, AnEffectOfNoneInOnDropIsNotReported) {
  test::ProgramTarget program;
  program.Target.OnDrop = [](TShiftState, const TPoint&, std::uint32_t& effect) { effect = DROPEFFECT_NONE; };
  auto source = test::FilesSource({u"/a"});
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(source, 0, test::ProgramTarget::Inside, effect);
  EXPECT_EQ(program.Target.Drop(source, 0, test::ProgramTarget::Inside, effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(source->WrittenData(TPerformedDropEffectClipboardFormat::GetClassClipboardFormat()).empty());
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

// A raw window takes drags where no registered control is, with screen coordinates as
// they are; a window another registration holds is taken from it.
TEST(RawWindow, TakesDragsWithScreenPointsAndTakesOverAnotherRegistration) {
  test::FakeControl raw({0, 0, 50, 50}, {300, 300});
  raw.accepting_ = true;  // another registration holds it
  std::optional<TDropMixTarget> target(std::in_place);
  target->SetFormats(FormatBit(TComboFormatType::mfFile));
  target->SetDragTypes(dtCopy);
  target->SetWinTarget(&raw);
  EXPECT_EQ(target->WinTarget(), &raw);
  EXPECT_FALSE(target->AutoRegister());
  EXPECT_TRUE(raw.accepting_);
  TPoint entered, dropped;
  target->OnEnter = [&](TShiftState, const TPoint& point, std::uint32_t&) { entered = point; };
  target->OnDrop = [&](TShiftState, const TPoint& point, std::uint32_t&) { dropped = point; };
  auto source = test::FilesSource({u"/a.csv"});
  std::uint32_t effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragEnter(source, 0, {310, 320}, effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_TRUE(target->ShowImage());
  EXPECT_EQ(entered, (TPoint{310, 320}));
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragOver(0, {311, 321}, effect), S_OK);
  EXPECT_EQ(target->Drop(source, 0, {312, 322}, effect), S_OK);
  EXPECT_EQ(dropped, (TPoint{312, 322}));
  target.reset();
  EXPECT_FALSE(raw.accepting_) << "a target that is gone still receives the window's drags";
}

TEST(RawWindow, ARegistrationThatCannotBeTakenRaisesOtherFailuresPass) {
  test::FakeControl held({0, 0, 10, 10}, {0, 0}), broken({0, 0, 10, 10}, {0, 0});
  held.registerFails_ = DRAGDROP_E_ALREADYREGISTERED;  // even after the revoke
  broken.registerFails_ = E_FAIL;
  TDropMixTarget target;
  EXPECT_THROW(target.SetWinTarget(&held), EDragDropError);
  EXPECT_NO_THROW(target.SetWinTarget(&broken));
  EXPECT_EQ(target.WinTarget(), &broken);
}

// What the drag-image object is told, in order.
class RecordedDragImage : public IDropTargetHelper {
 public:
  RecordedDragImage(std::vector<std::string>& calls, HRESULT enterAnswer) : calls_(calls), enterAnswer_(enterAnswer) {}
  ~RecordedDragImage() override { calls_.push_back("released"); }
  HRESULT DragEnter(TDropControl&, IDataObject*, TPoint point, std::uint32_t effect) override {
    return Record("enter " + std::to_string(point.x) + " " + std::to_string(effect), enterAnswer_);
  }
  HRESULT DragOver(TPoint, std::uint32_t effect) override { return Record("over " + std::to_string(effect), S_OK); }
  HRESULT DragLeave() override { return Record("leave", S_OK); }
  HRESULT Drop(IDataObject*, TPoint, std::uint32_t effect) override {
    return Record("drop " + std::to_string(effect), S_OK);
  }
  HRESULT Show(bool show) override { return Record(show ? "show" : "hide", S_OK); }

 private:
  HRESULT Record(std::string call, HRESULT answer) {
    calls_.push_back(std::move(call));
    return answer;
  }
  std::vector<std::string>& calls_;
  HRESULT enterAnswer_;
};

struct DragImageFixture : ScrollFixture {
  std::vector<std::string> calls;
  HRESULT enterAnswer = S_OK;
  void SetUp() override {
    ScrollFixture::SetUp();
    program.Target.CreateDragImage = [this] { return std::make_unique<RecordedDragImage>(calls, enterAnswer); };
  }
};

TEST_F(DragImageFixture, TheImageFollowsTheDragAndHidesWhileTheWindowScrolls) {
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.CursorPos = [] { return TPoint{1050, 1005}; };
  ASSERT_EQ(program.Target.DragEnter(source, 0, {1050, 1005}, effect), S_OK);
  Over(5);
  program.Target.SetShowImage(false);
  program.Target.SetShowImage(true);
  now += 20;
  program.Target.ScrollTimerTick();
  ASSERT_EQ(program.Window.scrolled_.size(), 1u);
  effect = DROPEFFECT_MOVE;
  program.Target.Drop(source, 0, {1050, 1005}, effect);
  // Near the edge every effect carries the scroll bit, but the drop's does not: the move
  // is told to the source as a copy there too, so the source keeps its file.
  const std::string scrolling = std::to_string(DROPEFFECT_MOVE | DROPEFFECT_SCROLL);
  const std::vector<std::string> expected{"enter 1050 " + scrolling, "over " + scrolling, "hide", "show", "hide",
                                          "show", "drop " + std::to_string(DROPEFFECT_COPY), "released"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
}

TEST_F(DragImageFixture, AnImageThatFailsIsDroppedOrFailsTheCall) {
  enterAnswer = E_FAIL;  // cannot take the drag: dropped at once, the drag goes on
  std::uint32_t effect = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(source, 0, {1050, 1050}, effect), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter 1050 2", "released"}));
  EXPECT_EQ(program.Target.DragLeave(), S_OK);
  calls.clear();
  program.Target.SetShowImage(false);  // none asked for at all
  enterAnswer = S_OK;
  program.Target.DragEnter(source, 0, {1050, 1050}, effect);
  EXPECT_TRUE(calls.empty());
  program.Target.DragLeave();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace veltrum::dragdrop
