// The transfer thread: asynchronous sources, failures on the worker, refusal meanwhile.
#include "dragdrop/DragDropError.h"

#include "Fakes.h"

#include "tests/support/ThreadlessChild.h"

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::ProgramTarget;
using test::WaitFor;

class FakeAsync : public IAsyncOperation {
 public:
  bool AsyncMode = true;
  std::atomic<bool> Ended = false;
  HRESULT EndResult = S_OK;
  std::uint32_t EndEffect = 0;
  HRESULT GetAsyncMode(bool& isAsync) override {
    isAsync = AsyncMode;
    return S_OK;
  }
  HRESULT StartOperation() override { return S_OK; }
  HRESULT EndOperation(HRESULT result, std::uint32_t effects) override {
    EndResult = result;
    EndEffect = effects;
    Ended = true;
    return S_OK;
  }
};

class AsyncSource : public TMimeDataObject {
 public:
  explicit AsyncSource(std::shared_ptr<FakeAsync> async)
      : TMimeDataObject({{CF_HDROP, BuildDropFilesBlock({u"/data/x.mft"})}}), async_(std::move(async)) {}
  std::shared_ptr<IAsyncOperation> AsyncOperation() override { return async_; }

 private:
  std::shared_ptr<FakeAsync> async_;
};

struct AsyncFixture : ::testing::Test {
  ProgramTarget program;
  std::shared_ptr<FakeAsync> async = std::make_shared<FakeAsync>();
  std::shared_ptr<AsyncSource> source = std::make_shared<AsyncSource>(async);
  std::atomic<bool> endFired = false;
  std::thread::id dropThread;
  std::vector<std::u16string> filesInDrop;
  void SetUp() override {
    program.Target.OnEndAsyncTransfer = [this] { endFired = true; };
    program.Target.OnDrop = [this](TShiftState, const TPoint&, std::uint32_t&) {
      dropThread = std::this_thread::get_id();
      filesInDrop = test::Items(program.Target.Files());
    };
  }
  HRESULT DragAndDrop(std::uint32_t& effect) {
    effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    program.Target.DragEnter(source, 0, ProgramTarget::Inside, effect);
    effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    return program.Target.Drop(source, 0, ProgramTarget::Inside, effect);
  }
};

TEST_F(AsyncFixture, ASourceThatAnswersSynchronousIsFetchedInTheDrop) {
  async->AsyncMode = false;
  std::uint32_t effect = 0;
  ASSERT_EQ(DragAndDrop(effect), S_OK);
  EXPECT_EQ(dropThread, std::this_thread::get_id());
  EXPECT_EQ(filesInDrop, (std::vector<std::u16string>{u"/data/x.mft"}));
  EXPECT_FALSE(async->Ended);
  EXPECT_FALSE(program.Target.AsyncTransfer());
}

TEST_F(AsyncFixture, TheWorkerDeliversTheDropAndTheEndComesBackToTheUIThread) {
  std::thread::id endThread;
  program.Target.OnEndAsyncTransfer = [&] {
    endThread = std::this_thread::get_id();
    EXPECT_EQ(program.Target.Files().Count(), 0);
    endFired = true;
  };
  std::uint32_t effect = 0;
  ASSERT_EQ(DragAndDrop(effect), S_OK);
  ASSERT_TRUE(WaitFor([&] { return endFired.load(); }));
  EXPECT_NE(dropThread, std::this_thread::get_id());
  EXPECT_EQ(endThread, std::this_thread::get_id());
  EXPECT_EQ(filesInDrop, (std::vector<std::u16string>{u"/data/x.mft"}));
  EXPECT_EQ(async->EndResult, S_OK);
  EXPECT_EQ(async->EndEffect, DROPEFFECT_COPY);  // the move, reported as a copy
  EXPECT_FALSE(program.Target.AsyncTransfer());
  EXPECT_EQ(program.Target.Files().Count(), 0);
  EXPECT_EQ(program.Target.DataObject(), nullptr);
}

TEST_F(AsyncFixture, AnOnDropThatRaisesEndsTheOperationUnexpectedly) {
  program.Target.OnDrop = [](TShiftState, const TPoint&, std::uint32_t&) { throw EDragDropError("handler failed"); };
  std::uint32_t effect = 0;
  ASSERT_EQ(DragAndDrop(effect), S_OK);
  ASSERT_TRUE(WaitFor([&] { return endFired.load(); }));
  EXPECT_EQ(async->EndResult, E_UNEXPECTED);
  EXPECT_EQ(program.Target.Files().Count(), 0);
}

TEST_F(AsyncFixture, ASecondDragDuringTheTransferIsRefused) {
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<bool> inDrop = false;
  program.Target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t&) {
    inDrop = true;
    released.wait_for(std::chrono::seconds(10));
  };
  std::uint32_t effect = 0;
  ASSERT_EQ(DragAndDrop(effect), S_OK);
  ASSERT_TRUE(WaitFor([&] { return inDrop.load(); }));
  auto second = test::FilesSource({u"/other"});
  std::uint32_t secondEffect = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(second, 0, ProgramTarget::Inside, secondEffect), E_UNEXPECTED);
  EXPECT_EQ(secondEffect, DROPEFFECT_NONE);
  release.set_value();
  ASSERT_TRUE(WaitFor([&] { return endFired.load(); }));
  // Afterwards drops are taken again.
  async->AsyncMode = false;
  std::uint32_t third = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(second, 0, ProgramTarget::Inside, third), S_OK);
  EXPECT_EQ(third, DROPEFFECT_MOVE);
}

TEST_F(AsyncFixture, AFailedStartLeavesTheTargetUsable) {
  program.Target.OnStartAsyncTransfer = [] { throw EDragDropError("no worker"); };
  std::uint32_t effect = 0;
  ASSERT_EQ(DragAndDrop(effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(async->Ended);
  EXPECT_EQ(async->EndResult, E_UNEXPECTED);
  EXPECT_EQ(async->EndEffect, DROPEFFECT_NONE);
  EXPECT_FALSE(program.Target.AsyncTransfer());
  std::uint32_t next = DROPEFFECT_MOVE;
  EXPECT_EQ(program.Target.DragEnter(source, 0, ProgramTarget::Inside, next), S_OK);
  EXPECT_EQ(next, DROPEFFECT_MOVE);
}

// Under a limit on threads the transfer's thread cannot start: the drop is refused as
// one whose data could not be had, the source told so, the reason handed on once to be
// told, and the next drag is taken. (A child process of its own holds the limit.)
TEST_F(AsyncFixture, ATransferThreadThatCannotStartIsToldAndTheTargetStaysUsable) {
  std::vector<std::string> told;
  program.Target.OnTransferThreadNotStarted = [&](const std::string& reason) { told.push_back(reason); };
  const int failed = veltrum::testing::RunWithoutThreads([&] {
    std::uint32_t effect = 0;
    const bool refused = DragAndDrop(effect) == S_OK && effect == DROPEFFECT_NONE && filesInDrop.empty();
    const bool sourceTold = async->Ended && async->EndResult == E_UNEXPECTED && async->EndEffect == DROPEFFECT_NONE;
    const bool toldOnce = told.size() == 1 && !told[0].empty();
    std::uint32_t next = DROPEFFECT_MOVE;
    const bool usable = !program.Target.AsyncTransfer() &&
                        program.Target.DragEnter(source, 0, ProgramTarget::Inside, next) == S_OK &&
                        next == DROPEFFECT_MOVE;
    return (refused ? 0 : 1) | (sourceTold ? 0 : 2) | (toldOnce ? 0 : 4) | (usable ? 0 : 8);
  });
  EXPECT_EQ(failed, 0) << "1: not refused, 2: source not told, 4: not told once, 8: target not usable";
  EXPECT_TRUE(told.empty()) << "told in the child only";
}

}  // namespace
}  // namespace veltrum::dragdrop
