// TVlFormPlacement: keeps a form's window placement and single named values in a
// settings store under one folder per form (AppStoragePath, "%FORM_NAME%" replaced by
// the form's objectName). It restores once, on the form's first show (before the form's
// own show handler), saves after every accepted close query and, when no save ran since
// the last restore, when the form is destroyed. Exceptions of these automatic calls go
// to the exception handler (the debug log unless the program sets one); explicit calls
// pass them on after the store's update has been closed.
//
// Forms are reached through toolkit::IVlForm, so this library needs no widgets. A form
// is built in code: call Loaded() once its children exist.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/FormInterface.h"
#include "storage/VlAppStorage.h"
#include "storage/VlFormPlacementValues.h"
#include "storage/VlWndProcHook.h"

namespace veltrum::storage {

enum TVlFormPlacementVersionCheck : uint8_t { fpvcNocheck, fpvcCheckGreaterEqual, fpvcCheckEqual };

class TVlFormPlacement;

// Size and position limits of a form; 0 is no limit.
class TVlWinMinMaxInfo {
 public:
  explicit TVlWinMinMaxInfo(TVlFormPlacement& owner) : FOwner(owner) {}
  enum Coordinate { MaxPosLeft, MaxPosTop, MaxSizeHeight, MaxSizeWidth, MaxTrackHeight, MaxTrackWidth,
                    MinTrackHeight, MinTrackWidth, CoordinateCount };
  int32_t Get(Coordinate which) const { return FValues[which]; }
  // Tells the owner when the value changes.
  void Set(Coordinate which, int32_t value);
  void Assign(const TVlWinMinMaxInfo& source);
  bool DefaultMinMaxInfo() const;

 private:
  TVlFormPlacement& FOwner;
  int32_t FValues[CoordinateCount] = {};
};

// A companion of a form's placement: it saves and loads its own values whenever the
// placement it is linked to saves and restores. A link leaves its placement when either
// goes.
class TVlFormPlacementLink {
 public:
  TVlFormPlacementLink() = default;
  TVlFormPlacementLink(const TVlFormPlacementLink&) = delete;
  TVlFormPlacementLink& operator=(const TVlFormPlacementLink&) = delete;
  virtual ~TVlFormPlacementLink();

  TVlFormPlacement* FormPlacement() const { return FFormPlacement; }
  // Leaves the old placement's links and joins the new one's (none: unlinked).
  void SetFormPlacement(TVlFormPlacement* value);

 protected:
  friend class TVlFormPlacement;
  virtual void SavePlacement() {}
  virtual void LoadPlacement() {}

 private:
  TVlFormPlacement* FFormPlacement = nullptr;
};

class TVlFormPlacement : public TVlComponent, protected toolkit::IVlFormEvents {
 public:
  using TNotifyEvent = std::function<void(TVlFormPlacement& sender)>;
  using TExceptionHandler = std::function<void(const std::exception& error)>;

  explicit TVlFormPlacement(QObject* owner);
  ~TVlFormPlacement() override;

  // After the form's children exist: resolves the form-name macro, takes over the
  // form's events and applies the limits.
  virtual void Loaded();

  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  TVlCustomAppStorage* AppStorage() const { return FAppStorage.data(); }
  void SetAppStorage(TVlCustomAppStorage* value) { ReplaceComponentReference(this, value, FAppStorage); }
  const std::u16string& AppStoragePath() const { return FAppStoragePath; }
  // Adds a trailing "\" to a non-empty value.
  void SetAppStoragePath(std::u16string_view value);
  TPlacementOptions Options() const { return FOptions; }
  void SetOptions(TPlacementOptions value) { FOptions = value; }
  int32_t Version() const { return FVersion; }
  void SetVersion(int32_t value) { FVersion = value; }
  TVlFormPlacementVersionCheck VersionCheck() const { return FVersionCheck; }
  void SetVersionCheck(TVlFormPlacementVersionCheck value) { FVersionCheck = value; }
  bool PreventResize() const { return FPreventResize; }
  void SetPreventResize(bool value);
  TVlWinMinMaxInfo& MinMaxInfo() { return FWinMinMaxInfo; }
  bool Restored() const { return FRestored; }
  bool Saved() const { return FSaved; }
  bool Destroying() const { return FDestroying; }
  bool FormHooked() const { return FWinHook.Control() != nullptr; }

  void SetBeforeSavePlacement(TNotifyEvent value) { FBeforeSavePlacement = std::move(value); }
  void SetOnSavePlacement(TNotifyEvent value) { FOnSavePlacement = std::move(value); }
  void SetAfterSavePlacement(TNotifyEvent value) { FAfterSavePlacement = std::move(value); }
  void SetBeforeRestorePlacement(TNotifyEvent value) { FBeforeRestorePlacement = std::move(value); }
  void SetOnRestorePlacement(TNotifyEvent value) { FOnRestorePlacement = std::move(value); }
  void SetAfterRestorePlacement(TNotifyEvent value) { FAfterRestorePlacement = std::move(value); }

  // Values in the form's folder; defaults and no-ops without a store or a name.
  std::u16string ReadString(std::u16string_view ident, std::u16string_view defaultValue = {});
  bool ReadBoolean(std::u16string_view ident, bool defaultValue);
  int32_t ReadInteger(std::u16string_view ident, int32_t defaultValue);
  double ReadFloat(std::u16string_view ident, double defaultValue);
  TDateTime ReadDateTime(std::u16string_view ident, TDateTime defaultValue);
  void WriteString(std::u16string_view ident, std::u16string_view value);
  void WriteBoolean(std::u16string_view ident, bool value);
  void WriteInteger(std::u16string_view ident, int32_t value);
  void WriteFloat(std::u16string_view ident, double value);
  void WriteDateTime(std::u16string_view ident, TDateTime value);
  void DeleteValue(std::u16string_view ident);
  void EraseSections();
  bool IsActive() const { return FActive && FAppStorage; }
  std::u16string StorageConcatPaths(std::initializer_list<std::u16string_view> paths) const;

  void SaveFormPlacement();
  void RestoreFormPlacement();

  // Receives the exceptions of the automatic restore and saves.
  static void SetExceptionHandler(TExceptionHandler handler);

  // Called by the limits object.
  void LimitsChanged();

 protected:
  toolkit::IVlForm* Form() const { return FForm; }
  virtual void SavePlacementData();
  virtual void RestorePlacementData();
  void ExpandFormNameMacro();
  static void HandleException(const std::exception& error);

  void FormShowing() override;
  void FormCloseQueried(bool canClose) override;
  void FormDestroying() override;

  bool FRestored = false;

 private:
  std::u16string ValuePath(std::u16string_view ident, bool reading);
  void SyncFormHook();
  // The largest size along one axis: the smaller of the tracking and maximised limits.
  int32_t LargestSize(TVlWinMinMaxInfo::Coordinate tracking, TVlWinMinMaxInfo::Coordinate maximised) const;
  void ApplyPreventResize();
  void TellLinks(void (TVlFormPlacementLink::*what)());

  bool FActive = true;
  QPointer<TVlCustomAppStorage> FAppStorage;
  std::u16string FAppStoragePath = u"%FORM_NAME%";
  TPlacementOptions FOptions = 0;
  int32_t FVersion = 0;
  TVlFormPlacementVersionCheck FVersionCheck = fpvcCheckGreaterEqual;
  bool FSaved = false;
  bool FDestroying = false;
  bool FPreventResize = false;
  bool FLoaded = false;
  TVlWinMinMaxInfo FWinMinMaxInfo{*this};
  bool FDefMaximize = false;
  TVlWindowHook FWinHook;
  toolkit::IVlForm* FForm = nullptr;  // the owner as a form, until it is destroyed
  bool FEventsTaken = false;
  friend class TVlFormPlacementLink;
  std::vector<TVlFormPlacementLink*> FLinks;  // not owned; each leaves when it goes
  TNotifyEvent FOnSavePlacement, FOnRestorePlacement, FBeforeSavePlacement, FAfterSavePlacement,
      FBeforeRestorePlacement, FAfterRestorePlacement;
};

}  // namespace veltrum::storage
