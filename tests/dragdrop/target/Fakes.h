// A window stand-in and data objects for the drop-target tests.
#pragma once

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DropMultiTarget.h"
#include "dragdrop/QtDropAdapter.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace veltrum::dragdrop::test {

class FakeControl : public TDropControl {
 public:
  FakeControl(TRect rect, TPoint origin, FakeControl* parent = nullptr) : rect_(rect), origin_(origin), parent_(parent) {}
  TDropControl* ParentControl() const override { return parent_; }
  TPoint ScreenToClient(TPoint screen) const override { return {screen.x - origin_.x, screen.y - origin_.y}; }
  TRect ClientRect() const override { return rect_; }
  TScrollBarKinds ScrollBars() const override { return bars_; }
  TScrollInfo ScrollInfo(TScrollBarKind kind) const override {
    return kind == TScrollBarKind::Vertical ? vertical_ : horizontal_;
  }
  void ScrollLine(TScrollDirection direction) override { scrolled_.push_back(direction); }
  void SetAcceptDrops(bool accept) override { accepting_ = accept; }
  HRESULT RegisterDragDrop() override {
    if (registerFails_ != S_OK) return registerFails_;
    if (accepting_) return DRAGDROP_E_ALREADYREGISTERED;
    accepting_ = true;
    return S_OK;
  }
  void RevokeDragDrop() override { accepting_ = false; }

  HRESULT registerFails_ = S_OK;  // a failure every registration answers
  TScrollBarKinds bars_ = 0;
  TScrollInfo vertical_, horizontal_;
  std::vector<TScrollDirection> scrolled_;
  bool accepting_ = false;

 private:
  TRect rect_;
  TPoint origin_;
  FakeControl* parent_;
};

inline std::shared_ptr<TMimeDataObject> FilesSource(const std::vector<std::u16string>& paths) {
  return std::make_shared<TMimeDataObject>(
      std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{{CF_HDROP, BuildDropFilesBlock(paths)}});
}

inline std::vector<std::u16string> Items(TUnicodeStrings& list) {
  std::vector<std::u16string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

// The program's drop target: files only, move only, asynchronous transfer allowed.
struct ProgramTarget {
  FakeControl Window{{0, 0, 200, 100}, {1000, 1000}};  // outlives the target that holds it
  TDropMixTarget Target;
  ProgramTarget() {
    Target.SetFormats(FormatBit(TComboFormatType::mfFile));
    Target.SetDragTypes(dtMove);
    Target.SetAllowAsyncTransfer(true);
    Target.SetTarget(&Window);
  }
  static constexpr TPoint Inside{1010, 1010};
};

// Processes events until done() or the deadline.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace veltrum::dragdrop::test
