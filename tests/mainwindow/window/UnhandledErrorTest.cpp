// The application's handler for unhandled errors raises nothing itself: where not even
// its out-of-memory box can be had, the program's last word says "Out of memory" and the
// run ends with 1, never an abort out of the event loop.
#include <gtest/gtest.h>

#include <exception>
#include <new>

#include "mainwindow/program/VeltrumApplication.h"
#include "mainwindow/shared/MessageDialogs.h"

namespace veltrum::mainwindow {
namespace {

// Every box needs memory there is none of.
class NoMemoryForBoxes : public TMessageDialogBackend {
 public:
  int MessageBoxOrDialog(const TMessageRequest&) override { throw std::bad_alloc(); }
};

TEST(UnhandledErrorDeathTest, WithoutMemoryForItsBoxTheHandlerEndsTheRunWithOneAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NoMemoryForBoxes boxes;
        SetMessageDialogBackend(&boxes);
        reportUnhandledException(std::make_exception_ptr(std::bad_alloc()));
      },
      ::testing::ExitedWithCode(1), "Veltrum: Out of memory\n");
}

}  // namespace
}  // namespace veltrum::mainwindow
