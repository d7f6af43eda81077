// The form placement component: automatic restore and save around the form's events,
// the version check, the form-name macro and the size limits.
#include "storage/VlFormPlacement.h"

#include <QString>
#include <algorithm>
#include <vector>

#include "platform/DebugLog.h"
#include "storage/detail/UpdateScope.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
using detail::UpdateScope;

namespace {

using toolkit::IVlForm;

TVlFormPlacement::TExceptionHandler& ExceptionHandler() {
  static TVlFormPlacement::TExceptionHandler handler;
  return handler;
}

constexpr std::u16string_view kFormNameMacro = u"%FORM_NAME%";

size_t FindText(std::u16string_view text, std::u16string_view what) {
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    if (SameText(text.substr(i, what.size()), what)) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

void TVlWinMinMaxInfo::Set(Coordinate which, int32_t value) {
  if (FValues[which] == value) return;
  FValues[which] = value;
  FOwner.LimitsChanged();
}

void TVlWinMinMaxInfo::Assign(const TVlWinMinMaxInfo& source) {
  std::copy(std::begin(source.FValues), std::end(source.FValues), std::begin(FValues));
  FOwner.LimitsChanged();
}

bool TVlWinMinMaxInfo::DefaultMinMaxInfo() const {
  return std::all_of(std::begin(FValues), std::end(FValues), [](int32_t v) { return v == 0; });
}

TVlFormPlacement::TVlFormPlacement(QObject* owner)
    : TVlComponent(owner), FForm(toolkit::AsForm(owner)) {
  if (FForm) FOptions = PlacementOptions({fpState, fpSize, fpLocation});
  // The hook answers the form's messages after its own handler; limits themselves are
  // applied through the form (minimum and maximum sizes), which the handler mirrors.
  FWinHook.SetAfterMessage([](QObject*, TMessage&, bool&) {});
}

TVlFormPlacementLink::~TVlFormPlacementLink() { SetFormPlacement(nullptr); }

void TVlFormPlacementLink::SetFormPlacement(TVlFormPlacement* value) {
  if (value == FFormPlacement) return;
  if (FFormPlacement) std::erase(FFormPlacement->FLinks, this);
  FFormPlacement = value;
  if (value) value->FLinks.push_back(this);
}

TVlFormPlacement::~TVlFormPlacement() {
  while (!FLinks.empty()) FLinks.back()->SetFormPlacement(nullptr);
  FWinHook.SetControl(nullptr);
  if (FForm && FEventsTaken) FForm->RemoveFormEvents(this);
}

void TVlFormPlacement::SetExceptionHandler(TExceptionHandler handler) {
  ExceptionHandler() = std::move(handler);
}

void TVlFormPlacement::HandleException(const std::exception& error) {
  if (ExceptionHandler()) return ExceptionHandler()(error);
  platform::DebugLog(std::string("Form placement: ") + error.what());
}

void TVlFormPlacement::SetAppStoragePath(std::u16string_view value) {
  FAppStoragePath = value;
  if (!FAppStoragePath.empty() && FAppStoragePath.back() != u'\\') FAppStoragePath += u'\\';
  if (FLoaded) ExpandFormNameMacro();
}

void TVlFormPlacement::ExpandFormNameMacro() {
  const size_t at = FindText(FAppStoragePath, kFormNameMacro);
  QObject* owner = parent();
  if (at == std::u16string::npos || !owner) return;
  std::u16string name;
  if (FForm) {
    name = owner->objectName().toStdU16String();
  } else {
    // A frame: its owners' names from the outermost down, joined by ".".
    std::vector<QObject*> chain;
    for (QObject* each = owner; each; each = each->parent()) chain.push_back(each);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (!name.empty()) name += u'.';
      name += (*it)->objectName().toStdU16String();
    }
  }
  FAppStoragePath.replace(at, kFormNameMacro.size(), name);
}

void TVlFormPlacement::Loaded() {
  FLoaded = true;
  ExpandFormNameMacro();
  if (FForm && !FEventsTaken) {
    FForm->AddFormEvents(this);
    FEventsTaken = true;
    FDefMaximize = FForm->HasMaximizeButton();
    if (FPreventResize) ApplyPreventResize();
  }
  SyncFormHook();
}

std::u16string TVlFormPlacement::ValuePath(std::u16string_view ident, bool reading) {
  return NormalizePaths({FAppStoragePath, FAppStorage->TranslatePropertyName(this, ident, reading)});
}

std::u16string TVlFormPlacement::StorageConcatPaths(std::initializer_list<std::u16string_view> paths) const {
  return FAppStorage ? NormalizePaths(paths) : std::u16string();
}

#define VELTRUM_PLACEMENT_READ(Type, Name)                                              \
  Type TVlFormPlacement::Read##Name(std::u16string_view ident, Type defaultValue) {     \
    if (!FAppStorage || ident.empty()) return defaultValue;                           \
    return FAppStorage->Read##Name(ValuePath(ident, true), defaultValue);             \
  }
#define VELTRUM_PLACEMENT_WRITE(Type, Name)                                             \
  void TVlFormPlacement::Write##Name(std::u16string_view ident, Type value) {           \
    if (FAppStorage && !ident.empty()) FAppStorage->Write##Name(ValuePath(ident, false), value); \
  }
VELTRUM_PLACEMENT_READ(bool, Boolean)
VELTRUM_PLACEMENT_READ(int32_t, Integer)
VELTRUM_PLACEMENT_READ(double, Float)
VELTRUM_PLACEMENT_READ(TDateTime, DateTime)
VELTRUM_PLACEMENT_WRITE(std::u16string_view, String)
VELTRUM_PLACEMENT_WRITE(bool, Boolean)
VELTRUM_PLACEMENT_WRITE(int32_t, Integer)
VELTRUM_PLACEMENT_WRITE(double, Float)
VELTRUM_PLACEMENT_WRITE(TDateTime, DateTime)
#undef VELTRUM_PLACEMENT_READ
#undef VELTRUM_PLACEMENT_WRITE

std::u16string TVlFormPlacement::ReadString(std::u16string_view ident, std::u16string_view defaultValue) {
  if (!FAppStorage || ident.empty()) return std::u16string(defaultValue);
  return FAppStorage->ReadString(ValuePath(ident, true), defaultValue);
}

void TVlFormPlacement::DeleteValue(std::u16string_view ident) {
  if (FAppStorage && !ident.empty()) FAppStorage->DeleteValue(ValuePath(ident, false));
}

void TVlFormPlacement::EraseSections() {
  if (FAppStorage) FAppStorage->DeleteSubTree(FAppStoragePath);
}

void TVlFormPlacement::SaveFormPlacement() {
  if (!FAppStorage) return;
  UpdateScope update(*FAppStorage);
  ExpandFormNameMacro();
  if (FBeforeSavePlacement) FBeforeSavePlacement(*this);
  if (FVersionCheck != fpvcNocheck) WriteInteger(u"FormVersion", FVersion);
  if (FOnSavePlacement) FOnSavePlacement(*this);
  SavePlacementData();
  if (FAfterSavePlacement) FAfterSavePlacement(*this);
  FSaved = true;
}

void TVlFormPlacement::SavePlacementData() {
  if (FForm && FOptions != PlacementOptions({fpActiveControl})) {
    SaveWindowPlacement(*FForm, *FAppStorage, FAppStoragePath, FOptions);
    if (HasOption(FOptions, fpActiveControl)) {
      if (QObject* control = FForm->ActiveControl()) {
        FAppStorage->WriteString(NormalizePaths({FAppStoragePath, u"ActiveControl"}),
                                 control->objectName().toStdU16String());
      }
    }
  }
  TellLinks(&TVlFormPlacementLink::SavePlacement);
}

void TVlFormPlacement::TellLinks(void (TVlFormPlacementLink::*what)()) {
  // A link may leave, or make another one leave, while it is told.
  for (TVlFormPlacementLink* link : std::vector(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) (link->*what)();
}

void TVlFormPlacement::RestoreFormPlacement() {
  if (!FAppStorage) return;
  ExpandFormNameMacro();
  UpdateScope update(*FAppStorage);
  FSaved = false;
  const int32_t stored = ReadInteger(u"FormVersion", 0);
  const bool accepted = FVersionCheck == fpvcNocheck ||
                        (FVersionCheck == fpvcCheckGreaterEqual && stored >= FVersion) ||
                        (FVersionCheck == fpvcCheckEqual && stored == FVersion);
  if (accepted) {
    if (FBeforeRestorePlacement) FBeforeRestorePlacement(*this);
    RestorePlacementData();
    FRestored = true;
    if (FOnRestorePlacement) FOnRestorePlacement(*this);
    if (HasOption(FOptions, fpActiveControl) && FForm) {
      const QString name = QString::fromStdU16String(
          FAppStorage->ReadString(NormalizePaths({FAppStoragePath, u"ActiveControl"})));
      if (!name.isEmpty()) {
        if (QObject* control = FForm->FormObject()->findChild<QObject*>(name)) FForm->SetActiveControl(control);
      }
    }
    if (FAfterRestorePlacement) FAfterRestorePlacement(*this);
  }
  FRestored = true;
}

void TVlFormPlacement::RestorePlacementData() {
  if (FForm) RestoreWindowPlacement(*FForm, *FAppStorage, FAppStoragePath, FOptions);
  TellLinks(&TVlFormPlacementLink::LoadPlacement);
}

void TVlFormPlacement::FormShowing() {
  if (!IsActive() || FRestored) return;
  try {
    RestoreFormPlacement();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TVlFormPlacement::FormCloseQueried(bool canClose) {
  if (!canClose || !IsActive() || !FForm) return;
  try {
    SaveFormPlacement();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TVlFormPlacement::FormDestroying() {
  if (IsActive() && !FSaved) {
    FDestroying = true;
    try {
      SaveFormPlacement();
    } catch (const std::exception& error) {
      HandleException(error);
    }
    FDestroying = false;
  }
  // The form forgets its handlers now and is no form any more from here on.
  FWinHook.SetControl(nullptr);
  FEventsTaken = false;
  FForm = nullptr;
}

void TVlFormPlacement::LimitsChanged() {
  if (FLoaded) SyncFormHook();
}

void TVlFormPlacement::SyncFormHook() {
  if (!FForm) return;
  const bool hook = !FWinMinMaxInfo.DefaultMinMaxInfo() || FPreventResize;
  FWinHook.SetControl(hook ? FForm->FormObject() : nullptr);
  if (FPreventResize) {
    FForm->SetFixedToCurrentSize(true);
    return;
  }
  // Limits of zero are none of the placement's: the form keeps its own minimum.
  if (!hook) return;
  using C = TVlWinMinMaxInfo;
  FForm->SetSizeLimits(QSize(FWinMinMaxInfo.Get(C::MinTrackWidth), FWinMinMaxInfo.Get(C::MinTrackHeight)),
                       QSize(LargestSize(C::MaxTrackWidth, C::MaxSizeWidth),
                             LargestSize(C::MaxTrackHeight, C::MaxSizeHeight)));
}

// A window manager maximises a window up to its maximum size and places it itself: the
// maximised size can only bound the form's largest size, also while it is not maximised,
// and neither the maximised position (MaxPosLeft/Top) nor the frame pushed off the screen
// when no limit is set can be asked of it, as X11 and Wayland have no request for where a
// maximised window goes. Zero is no limit.
int32_t TVlFormPlacement::LargestSize(TVlWinMinMaxInfo::Coordinate tracking,
                                      TVlWinMinMaxInfo::Coordinate maximised) const {
  const int32_t track = FWinMinMaxInfo.Get(tracking), size = FWinMinMaxInfo.Get(maximised);
  if (track <= 0 || size <= 0) return std::max(track, size);
  return std::min(track, size);
}

void TVlFormPlacement::SetPreventResize(bool value) {
  if (!FForm || value == FPreventResize) return;
  FPreventResize = value;
  if (!value) FForm->SetFixedToCurrentSize(false);
  ApplyPreventResize();
}

void TVlFormPlacement::ApplyPreventResize() {
  if (!FForm) return;
  if (FPreventResize) FDefMaximize = FForm->HasMaximizeButton();
  const bool active = FActive;
  FActive = false;  // changing the buttons may re-create the window
  FForm->SetMaximizeButton(!FPreventResize && FDefMaximize && !FForm->IsDialogBorder());
  FActive = active;
  if (FLoaded) SyncFormHook();
}

}  // namespace veltrum::storage
