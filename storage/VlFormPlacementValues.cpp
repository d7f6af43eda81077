// Saving and restoring a form's window placement values.
#include "storage/VlFormPlacementValues.h"

#include <QString>

#include <array>
#include <limits>

#include "storage/detail/UpdateScope.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {
using detail::UpdateScope;

namespace {

using toolkit::IVlForm;
using toolkit::TPosition;
using toolkit::TWindowPlacement;
using toolkit::TWindowState;

std::u16string Number(int64_t value) { return QString::number(value).toStdU16String(); }

std::u16string FourNumbers(int32_t a, int32_t b, int32_t c, int32_t d) {
  return Number(a) + u"," + Number(b) + u"," + Number(c) + u"," + Number(d);
}

// Word N (from 1) of a text split at commas and blanks, as an integer; Default when it
// is missing or no integer.
int32_t WordAsInteger(std::u16string_view text, int n, int32_t defaultValue) {
  static const TSysCharSet separators = CharSet(u", ");
  bool ok = false;
  const int value = QString::fromStdU16String(ExtractNthWord(n, text, separators)).toInt(&ok);
  return ok ? value : defaultValue;
}

std::u16string At(std::u16string_view storePath, std::u16string_view name) {
  return NormalizePaths({storePath, name});
}

// The position mode a restore sets before it applies a rectangle: what it restores is
// the form's own from then on, what it does not the window system may still choose.
TPosition PositionForRestore(TPosition mode, bool size, bool location) {
  if (size && location) return TPosition::poDesigned;
  if (size) return mode == TPosition::poDefault ? TPosition::poDefaultPosOnly : mode;
  if (mode == TPosition::poDefault) return TPosition::poDefaultSizeOnly;
  return TPosition::poDesigned;
}

void RestorePosition(IVlForm& form, TVlCustomAppStorage& storage, std::u16string_view storePath,
                     TPlacementOptions options, TWindowPlacement& placement) {
  const bool size = HasOption(options, fpSize);
  const bool location = HasOption(options, fpLocation);
  const QRect current = form.WindowRect();
  bool dataFound = false;
  placement.flags = uint32_t(storage.ReadInteger(At(storePath, u"Flags"), int32_t(placement.flags)));
  const std::u16string minMax = ReadPlacementValue(form, storage, At(storePath, u"MinMaxPos"));
  if (!minMax.empty()) {
    dataFound = true;
    if (location) placement.minPosition = QPoint(WordAsInteger(minMax, 1, 0), WordAsInteger(minMax, 2, 0));
    if (size) placement.maxPosition = QPoint(WordAsInteger(minMax, 3, 0), WordAsInteger(minMax, 4, 0));
  }
  const std::u16string norm = ReadPlacementValue(form, storage, At(storePath, u"NormPos"));
  if (!norm.empty()) {
    dataFound = true;
    placement.left = location ? WordAsInteger(norm, 1, current.left()) : current.left();
    placement.top = location ? WordAsInteger(norm, 2, current.top()) : current.top();
    if (size) {
      placement.right = placement.left + (WordAsInteger(norm, 3, current.width()) -
                                          WordAsInteger(norm, 1, current.left()));
      placement.bottom = placement.top + (WordAsInteger(norm, 4, current.height()) -
                                          WordAsInteger(norm, 2, current.top()));
    } else if (location) {
      placement.right = placement.left + current.width();
      placement.bottom = placement.top + current.height();
    }
  }
  if (dataFound) {
    dataFound = storage.ReadInteger(At(storePath, u"PixelsPerInch"), form.PixelsPerInch()) ==
                form.PixelsPerInch();
  }
  if (dataFound && placement.left < placement.right &&
      IsRectOnMonitor(form, placement.left, placement.top, placement.right, placement.bottom)) {
    form.SetPosition(PositionForRestore(form.Position(), size, location));
    form.SetWindowPlacement(placement);
  }
}

// The state a form starts in when the stored show command names none: maximised for the
// main form when it holds an MDI area or is a plain form the window system places.
TWindowState StartingState(const IVlForm& form) {
  if (!form.IsMainForm()) return TWindowState::wsNormal;
  const toolkit::TFormStyle style = form.FormStyle();
  if (style == toolkit::TFormStyle::fsMDIForm ||
      (style == toolkit::TFormStyle::fsNormal && form.Position() == TPosition::poDefault)) {
    return TWindowState::wsMaximized;
  }
  return TWindowState::wsNormal;
}

TWindowState StateOfShowCommand(int32_t showCmd, TWindowState fallback) {
  switch (showCmd) {
    case toolkit::SW_SHOWNORMAL: case toolkit::SW_SHOW: case toolkit::SW_RESTORE:
      return TWindowState::wsNormal;
    case toolkit::SW_SHOWMINIMIZED: case toolkit::SW_MINIMIZE: case toolkit::SW_SHOWMINNOACTIVE:
      return TWindowState::wsMinimized;
    case toolkit::SW_SHOWMAXIMIZED: return TWindowState::wsMaximized;
    default: return fallback;
  }
}

}  // namespace

std::u16string GetDesktopSizeSuffix(const IVlForm& form) {
  const QSize desktop = form.DesktopSize();
  std::u16string suffix = u"(";
  suffix += Number(desktop.width());
  suffix += u'x';
  suffix += Number(desktop.height());
  suffix += u')';
  return suffix;
}

std::u16string ReadPlacementValue(const IVlForm& form, TVlCustomAppStorage& storage,
                                  std::u16string_view path) {
  const std::u16string suffixed = std::u16string(path) + GetDesktopSizeSuffix(form);
  if (storage.ValueStored(suffixed)) return storage.ReadString(suffixed);
  return storage.ReadString(path);
}

void WritePlacementValue(const IVlForm& form, TVlCustomAppStorage& storage, std::u16string_view path,
                         std::u16string_view value) {
  storage.WriteString(std::u16string(path) + GetDesktopSizeSuffix(form), value);
  storage.WriteString(path, value);
}

std::optional<QRect> ReadNormalPosition(const IVlForm& form, TVlCustomAppStorage& storage,
                                        std::u16string_view storePath) {
  const std::u16string norm = ReadPlacementValue(form, storage, At(storePath, u"NormPos"));
  constexpr int32_t kMissing = std::numeric_limits<int32_t>::min();
  std::array<int32_t, 4> edges{};
  for (int i = 0; i < 4; ++i) {
    edges[static_cast<std::size_t>(i)] = WordAsInteger(norm, i + 1, kMissing);
    if (edges[static_cast<std::size_t>(i)] == kMissing) return std::nullopt;
  }
  const auto [left, top, right, bottom] = edges;
  if (left >= right || top >= bottom || !IsRectOnMonitor(form, left, top, right, bottom)) return std::nullopt;
  if (storage.ReadInteger(At(storePath, u"PixelsPerInch"), form.PixelsPerInch()) != form.PixelsPerInch())
    return std::nullopt;
  return QRect(left, top, right - left, bottom - top);
}

bool IsRectOnMonitor(const IVlForm& form, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return form.IsPointOnMonitor({left, top}) || form.IsPointOnMonitor({right - 1, bottom - 1}) ||
         form.IsPointOnMonitor({right, top}) || form.IsPointOnMonitor({left, bottom});
}

void SaveWindowPlacement(IVlForm& form, TVlCustomAppStorage& storage, std::u16string_view storePath,
                         TPlacementOptions options) {
  if (options == PlacementOptions({fpActiveControl})) return;
  UpdateScope update(storage);
  TWindowPlacement placement = form.GetWindowPlacement();
  const QRect rect = form.WindowRect();
  if (placement.showCmd == toolkit::SW_SHOWNORMAL &&
      (rect.left() != placement.left || rect.top() != placement.top)) {
    placement.left = rect.left();
    placement.top = rect.top();
    placement.right = rect.left() + rect.width();
    placement.bottom = rect.top() + rect.height();
  }
  if (form.FormStyle() == toolkit::TFormStyle::fsMDIChild && form.WindowState() == TWindowState::wsMinimized) {
    placement.flags |= toolkit::WPF_SETMINPOSITION;
  }
  if (HasOption(options, fpState)) storage.WriteInteger(At(storePath, u"ShowCmd"), placement.showCmd);
  if (HasOption(options, fpSize) || HasOption(options, fpLocation)) {
    storage.WriteInteger(At(storePath, u"Flags"), int32_t(placement.flags));
    storage.WriteInteger(At(storePath, u"PixelsPerInch"), form.PixelsPerInch());
    WritePlacementValue(form, storage, At(storePath, u"MinMaxPos"),
                        FourNumbers(placement.minPosition.x(), placement.minPosition.y(),
                                    placement.maxPosition.x(), placement.maxPosition.y()));
    WritePlacementValue(form, storage, At(storePath, u"NormPos"),
                        FourNumbers(placement.left, placement.top, placement.right, placement.bottom));
  }
}

void RestoreWindowPlacement(IVlForm& form, TVlCustomAppStorage& storage, std::u16string_view storePath,
                            TPlacementOptions options) {
  if (options == PlacementOptions({fpActiveControl})) return;
  UpdateScope update(storage);
  TWindowPlacement placement = form.GetWindowPlacement();
  const int32_t shownBefore = placement.showCmd;
  if (!form.IsFormVisible()) placement.showCmd = toolkit::SW_HIDE;
  if (HasOption(options, fpSize) || HasOption(options, fpLocation)) {
    RestorePosition(form, storage, storePath, options, placement);
  }
  if (HasOption(options, fpState)) {
    const TWindowState state =
        StateOfShowCommand(storage.ReadInteger(At(storePath, u"ShowCmd"), shownBefore), StartingState(form));
    if (state == TWindowState::wsMinimized && form.IsMainForm()) {
      // Shown normal first, so the desktop maps it, then minimised from the event loop.
      form.SetWindowStateField(TWindowState::wsNormal);
      form.PostMinimize();
      return;
    }
    // An MDI child's or frame's state is taken by its area or its show, with nothing
    // done around it.
    const toolkit::TFormStyle style = form.FormStyle();
    if (style == toolkit::TFormStyle::fsMDIChild || style == toolkit::TFormStyle::fsMDIForm) {
      form.SetWindowStateField(state);
    } else {
      form.SetWindowState(state);
    }
  }
  form.UpdateForm();
}

}  // namespace veltrum::storage
