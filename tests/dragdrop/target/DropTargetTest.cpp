// The drop-target core: the effect rule, the drop sequence, auto-scroll, registration.
#include "Fakes.h"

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
