// The transfer thread: asynchronous sources, failures on the worker, refusal meanwhile.
#include "dragdrop/DragDropError.h"

#include "Fakes.h"

#include <atomic>
#include <future>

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

}  // namespace
}  // namespace veltrum::dragdrop
