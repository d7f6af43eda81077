// The small feedback values a source and a target exchange: the preferred and the
// performed effect, whether a paste succeeded, whether the shell's drag loop runs, the
// target's class id; the data format that gathers them; and the raw stream data format.
#pragma once

#include "dragdrop/Containers.h"
#include "dragdrop/DataFormat.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <array>
#include <cstdint>

namespace veltrum::dragdrop {

inline constexpr std::uint32_t DROPEFFECT_NONE = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY = 1;
inline constexpr std::uint32_t DROPEFFECT_MOVE = 2;
inline constexpr std::uint32_t DROPEFFECT_LINK = 4;
inline constexpr std::uint32_t DROPEFFECT_SCROLL = 0x80000000;

using TGUID = std::array<std::byte, 16>;

// A 32-bit value under a registered name.
class TDropEffectValueFormat : public TCustomDWORDClipboardFormat {
 public:
  std::uint32_t Value() const { return value_; }
  void SetValue(std::uint32_t value) { value_ = value; }
};

#define VELTRUM_DWORD_FORMAT(ClassName)                                          \
  class ClassName : public TDropEffectValueFormat {                              \
   public:                                                                       \
    static const TClipboardFormatClass Class;                                    \
    const TClipboardFormatClass& ClassType() const override { return Class; }    \
    static std::uint16_t GetClassClipboardFormat();                              \
    std::uint16_t GetClipboardFormat() const override { return GetClassClipboardFormat(); } \
  }
VELTRUM_DWORD_FORMAT(TPreferredDropEffectClipboardFormat);
VELTRUM_DWORD_FORMAT(TPerformedDropEffectClipboardFormat);
VELTRUM_DWORD_FORMAT(TLogicalPerformedDropEffectClipboardFormat);
VELTRUM_DWORD_FORMAT(TPasteSucceededClipboardFormat);
#undef VELTRUM_DWORD_FORMAT

class TInShellDragLoopClipboardFormat : public TCustomDWORDClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  bool InShellDragLoop() const { return value_ != 0; }
  void SetInShellDragLoop(bool value) { value_ = value ? 1 : 0; }
};

class TTargetCLSIDClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  void Clear() override { clsid_ = {}; }
  bool HasData() const override { return clsid_ != TGUID{}; }
  // Exactly 16 bytes, else refused.
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override { return 16; }
  const TGUID& CLSID() const { return clsid_; }
  void SetCLSID(const TGUID& value) { clsid_ = value; }

 private:
  TGUID clsid_{};
};

class TFeedbackDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;

  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  // Keeps the logical performed effect, the paste result and the target class.
  void Clear() override;
  bool HasData() const override;
  bool NeedsData() const override;

  std::uint32_t PreferredDropEffect() const { return preferredDropEffect_; }
  std::uint32_t PerformedDropEffect() const { return performedDropEffect_; }
  std::uint32_t LogicalPerformedDropEffect() const { return logicalPerformedDropEffect_; }
  std::uint32_t PasteSucceeded() const { return pasteSucceeded_; }
  bool InShellDragLoop() const { return inShellDragLoop_; }
  const TGUID& TargetCLSID() const { return targetCLSID_; }
  void SetPreferredDropEffect(std::uint32_t value) { Changing(); preferredDropEffect_ = value; }
  void SetPerformedDropEffect(std::uint32_t value) { Changing(); performedDropEffect_ = value; }
  void SetLogicalPerformedDropEffect(std::uint32_t value) { Changing(); logicalPerformedDropEffect_ = value; }
  void SetPasteSucceeded(std::uint32_t value) { Changing(); pasteSucceeded_ = value; }
  void SetInShellDragLoop(bool value) { Changing(); inShellDragLoop_ = value; }
  void SetTargetCLSID(const TGUID& value) { Changing(); targetCLSID_ = value; }

  static void RegisterMappings();

 private:
  std::uint32_t preferredDropEffect_ = 0;
  std::uint32_t performedDropEffect_ = 0;
  std::uint32_t logicalPerformedDropEffect_ = 0;
  std::uint32_t pasteSucceeded_ = 0;
  bool inShellDragLoop_ = false;
  bool gotInShellDragLoop_ = false;
  TGUID targetCLSID_{};
};

class TDataStreamDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  explicit TDataStreamDataFormat(TDragDropComponent* owner);
  void Clear() override;
  bool HasData() const override { return streams_.Count() > 0; }
  bool NeedsData() const override { return streams_.Count() == 0; }
  TStreamList& Streams() { return streams_; }

 private:
  TStreamList streams_;
};

}  // namespace veltrum::dragdrop
