// The optional toggle animation: the parts of the window that move are scrolled step
// by step on screen, paced over AnimationDuration; the final repaint draws the exact
// result.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QApplication>

#include <chrono>
#include <cmath>

namespace veltrum::grid {

namespace {

QRect FromEdges(int Left, int Top, int Right, int Bottom) { return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)); }

}  // namespace

void TBaseGridTree::PrepareCollapseAnimation(TToggleAnimationData& Data, const QRect& R, int H, int T, int D,
                                             bool& Full) {
  const int CH = ClientHeight();
  const int left = R.left();
  const int right = R.left() + R.width();
  const int top = R.top();
  Data.Mode2 = tsmNone;
  const bool advanced = FOptions->AnimationOptions() & toAdvancedAnimatedToggle;
  if (Has(toChildrenAbove)) {
    if (top >= CH) return;
    const bool top0 = FOffsetY + (T - H) <= 0;
    if (top0 || !advanced) {
      Data.Mode1 = tsmDown;
      Data.R1 = FromEdges(left, 0, right, top);
      Data.Amount1 = std::min(top + 1, T - H);
    } else {
      Data.Mode1 = tsmUp;
      Data.R1 = FromEdges(left, std::max(0, top + D), right, CH);
      Data.Amount1 = FOffsetY - D;
    }
    return;
  }
  const int rangeY = static_cast<int>(FRangeY);
  if (rangeY + FOffsetY + D < CH && rangeY > CH && FOffsetY != 0 && advanced) {
    Data.Mode1 = tsmDown;
    Data.Amount1 = std::min(-FOffsetY, CH - rangeY - FOffsetY - D);
    Data.R1 = FromEdges(left, 0, right, top + H);  // the rows above and the node move down
    Full = true;
  } else {
    Data.Mode1 = tsmUp;
    Data.R1 = FromEdges(left, top + H, right, CH);
    Data.Amount1 = std::min(CH - (top + H) + 1, -D);
  }
}

void TBaseGridTree::PrepareExpandAnimation(TToggleAnimationData& Data, const QRect& R, int H, int D, bool A, bool B,
                                           bool C, bool Fits) {
  const int CH = ClientHeight();
  const int left = R.left();
  const int right = R.left() + R.width();
  const int top = R.top();
  const int rangeY = static_cast<int>(FRangeY);
  const bool advanced = FOptions->AnimationOptions() & toAdvancedAnimatedToggle;
  const bool autoScroll = HasAuto(toAutoScrollOnExpand);
  Data.Mode2 = tsmNone;
  if (Has(toChildrenAbove)) {
    if (!advanced || (A && ((C && B) || !autoScroll))) {
      Data.Mode1 = tsmUp;
      Data.R1 = FromEdges(left, 0, right, top);
      Data.Amount1 = std::min(D, top);
      return;
    }
    Data.Mode1 = tsmDown;
    Data.Mode2 = tsmUp;
    Data.R2 = FromEdges(left, 0, right, top);
    if (!autoScroll) {
      const int X = rangeY + D - CH;
      Data.Amount1 = -FOffsetY - std::max(X, 0) + D;
      if (X <= 0)
        Data.Mode2 = tsmNone;
      else
        Data.Amount2 = std::min(X, top);
    } else if (Fits && C && rangeY + D > CH) {
      Data.Amount1 = D >= top ? std::abs(top - D) : CH - rangeY;
    } else if (rangeY + D <= CH) {
      Data.Mode2 = tsmNone;
      Data.Amount1 = D;
    } else {
      Data.Amount1 = CH - top - H;
    }
    if (Data.Mode2 != tsmNone) {
      if (Data.Amount1 > 0) {
        Data.Amount2 = std::min(top, D - Data.Amount1);
      } else {
        Data.Mode1 = tsmNone;
        Data.Amount2 = std::min(D, CH);
      }
    }
    return;
  }
  if ((A && B) || !autoScroll || !advanced || top <= 0) {
    Data.Mode1 = tsmDown;
    Data.R1 = FromEdges(left, top + H, right, CH);
    Data.Amount1 = std::min(CH - (top + H), D);
  } else {
    Data.Mode1 = tsmUp;
    Data.Mode2 = tsmDown;
    Data.R1 = FromEdges(left, 0, right, top + H + 1);
    Data.R2 = FromEdges(left, top + H + 1, right, CH);
    Data.Amount1 = std::min(D - (CH - Data.R2.top()), Data.R1.bottom() + 1 - H);
    Data.Amount2 = CH - Data.R2.top();
  }
}

void TBaseGridTree::AnimateToggle(TToggleAnimationData& Data) {
  if (Data.Mode1 != tsmNone && Data.Mode2 != tsmNone) {
    if (Data.Amount1 < Data.Amount2) {
      std::swap(Data.R1, Data.R2);
      std::swap(Data.Mode1, Data.Mode2);
      std::swap(Data.Amount1, Data.Amount2);
    }
    // Neither area moving forward: nothing to animate.
    if (Data.Amount1 <= 0) return;
    Data.ScaleFactor = static_cast<double>(Data.Amount2) / Data.Amount1;
    Data.MissedSteps = 0;
  }
  const int steps = Data.Mode1 == tsmNone ? Data.Amount2 : Data.Amount1;
  if (steps <= 0) return;
  QRegion moving;
  if (Data.Mode1 != tsmNone) moving += Data.R1;
  if (Data.Mode2 != tsmNone) moving += Data.R2;
  TMovingPixels moved(*this, {{viewport(), moving}});
  RunAnimation(static_cast<std::uint32_t>(steps), FAnimationDuration,
               [this](int Step, int StepSize, TToggleAnimationData& D) { return ToggleAnimationStep(Step, StepSize, D); },
               Data);
}

void TBaseGridTree::RunAnimation(std::uint32_t Steps, std::uint32_t Duration, const TAnimationStepEvent& Callback,
                                 TToggleAnimationData& Data) {
  if ((FStates & tsInAnimation) || Duration == 0) return;
  using Clock = std::chrono::steady_clock;
  DoStateChange(tsInAnimation);
  try {
    int stepSize = static_cast<int>(std::nearbyint(std::max(1.0, static_cast<double>(Steps) / Duration)));
    std::int64_t remainingTime = Duration;
    std::int64_t remainingSteps = Steps / static_cast<std::uint32_t>(stepSize);
    int nextStep = 0;
    while (remainingSteps > 0 && remainingTime > 0 && !QApplication::closingDown()) {
      const auto start = Clock::now();
      const auto deadline = start + std::chrono::milliseconds(remainingTime / remainingSteps);
      if (!Callback(nextStep, stepSize, Data)) break;
      PauseAnimation(deadline);
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (elapsed <= remainingTime) {
        remainingTime -= elapsed;
        --remainingSteps;
      } else {
        remainingTime = remainingSteps = 0;
      }
      while (remainingSteps > 0 && remainingTime / remainingSteps < 1) {
        ++stepSize;
        remainingSteps = remainingTime / stepSize;
      }
      nextStep = static_cast<int>(Steps - remainingSteps);
    }
    if (!QApplication::closingDown()) Callback(0, 0, Data);
  } catch (...) {
    DoStateChange(0, tsInAnimation);
    throw;
  }
  DoStateChange(0, tsInAnimation);
}

bool TBaseGridTree::ToggleAnimationStep(int Step, int StepSize, TToggleAnimationData& Data) {
  if (StepSize <= 0) return true;
  int size2 = 0;
  if (Data.Mode1 != tsmNone) {
    MoveAnimationArea(Data.R1, Data.Mode1, StepSize, Step == 0);
    if (Data.Mode2 != tsmNone && Data.ScaleFactor > 0) {
      size2 = static_cast<int>(std::nearbyint((StepSize + Data.MissedSteps) * Data.ScaleFactor));
      Data.MissedSteps += StepSize * Data.ScaleFactor - size2;
    }
  } else {
    size2 = StepSize;
  }
  if (Data.Mode2 != tsmNone) MoveAnimationArea(Data.R2, Data.Mode2, size2, Step == 0);
  return true;
}

void TBaseGridTree::MoveAnimationArea(const QRect& Area, TToggleScrollMode Mode, int N, bool FirstStep) {
  if (N <= 0 || Area.isEmpty()) return;
  // Only the first step erases the strip it uncovers; later steps leave what the screen
  // showed there.
  if (FirstStep) {
    const int right = Area.right() + 1;
    EraseAnimationStrip(Mode == tsmUp ? FromEdges(Area.left(), Area.bottom() + 1 - N - 1, right, Area.bottom() + 1)
                                      : FromEdges(Area.left(), Area.top(), right, Area.top() + N + 1));
  }
  MovePixelsNow(*viewport(), 0, Mode == tsmUp ? -N : N, Area);
}

void TBaseGridTree::EraseAnimationStrip(QRect Strip) {
  // A background picture shows through: the strip keeps its pixels.
  const bool hollow = Has(toShowBackground) && !FBackground.isNull();
  const QColor background = ToColor(FColors->BackGroundColor());
  if (!FHeader->UseColumns()) {
    if (!hollow) QueuePixelFill(Strip, background);
    return;
  }
  const TGridTreeColumns& columns = FHeader->Columns();
  for (TColumnIndex column = columns.GetFirstVisibleColumn(false);
       column > InvalidColumn && Strip.left() < ClientWidth(); column = columns.GetNextVisibleColumn(column, false)) {
    int left = 0, right = 0;
    columns.GetColumnBounds(column, left, right);
    Strip.setLeft(left);
    Strip.setRight(right - 1);
    const TGridTreeColumn& item = columns.Items(column);
    if (item.Has(coParentColor)) {
      if (!hollow) QueuePixelFill(Strip, background);
    } else {
      QueuePixelFill(Strip, ToColor(FToolkitStyleEnabled ? FColors->BackGroundColor() : item.Color()));
    }
  }
}

}  // namespace veltrum::grid
