// TVlCustomEdit: the component library's single-line edit, on which the validating edit
// stands. Over the extended edit base it adds colours of its own for the disabled state,
// alignment, a custom caret, a width limit in pixels, the fixed context menu, read-only
// handling of the clipboard commands, a placeholder for the empty edit, groups of edits
// that clear each other, a hint that shows a clipped text whole, and a data connector.
//
// Forms are built in code: an edit counts as loaded unless the builder brackets its
// property assignments with BeginLoading() and Loaded().
#pragma once

#include <QFont>
#include <QMenu>
#include <memory>
#include <optional>

#include "components/VlCaret.h"
#include "components/VlDataSourceIntf.h"
#include "components/VlExStdCtrls.h"
#include "platform/toolkit/ParentFlags.h"

namespace veltrum::components {

namespace detail {
class TEditStyle;
}

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TVlCustomEdit;

class TVlCustomEditDataConnector : public TVlFieldDataConnector {
 public:
  explicit TVlCustomEditDataConnector(TVlCustomEdit* edit) : FEdit(edit) {}

 protected:
  void LoadFromRecord() override;
  void SaveToRecord() override;
  TVlCustomEdit* Edit() const { return FEdit; }

 private:
  TVlCustomEdit* FEdit;
};

class TVlCustomEdit : public TVlExCustomEdit {
 public:
  explicit TVlCustomEdit(QWidget* parent = nullptr);
  ~TVlCustomEdit() override;

  virtual QString GetText() const;
  virtual void SetText(const QString& value);

  // A flat edit has a one-pixel border instead of the three-dimensional look; with
  // ParentFlat it looks like its parent (Qt's windows are three-dimensional).
  bool Flat() const { return !toolkit::Ctl3D(*this); }
  virtual void SetFlat(bool value) { toolkit::SetCtl3D(*this, !value); }
  bool ParentFlat() const { return toolkit::ParentCtl3D(*this); }
  void SetParentFlat(bool value) { toolkit::SetParentCtl3D(*this, value); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor value);
  TColor DisabledTextColor() const { return FDisabledTextColor; }
  virtual void SetDisabledTextColor(TColor value);
  // The colour of the text (the font colour).
  TColor FontColor() const;
  virtual void SetFontColor(TColor value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  bool ProtectPassword() const { return FProtectPassword; }
  void SetProtectPassword(bool value) { FProtectPassword = value; }
  bool UseFixedPopup() const { return FUseFixedPopup; }
  void SetUseFixedPopup(bool value) { FUseFixedPopup = value; }
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool value) { FAutoHint = value; }
  const QString& EmptyValue() const { return FEmptyValue; }
  void SetEmptyValue(const QString& value);
  TColor EmptyFontColor() const { return FEmptyFontColor; }
  void SetEmptyFontColor(TColor value) { FEmptyFontColor = value; }
  bool IsEmptyValueShown() const { return FIsEmptyValue; }
  // A themed password shows the style's password character in the platform's default
  // font, at the size of the edit's own font.
  bool ThemedPassword() const { return FThemedPassword; }
  void SetThemedPassword(bool value);
  // The character the edit shows for each character of a password (the style's for a
  // themed password); none when it shows its text.
  QChar PasswordChar() const;
  void SetPasswordChar(QChar value);
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* value) { FPopupMenu = value; }
  TVlCaret& Caret() { return FCaret; }
  TVlMaxPixel& MaxPixel() { return FMaxPixel; }
  TVlFieldDataConnector& DataConnector() { return *FDataConnector; }

  // The selection: its start (a new start drops the selection) and its length from the
  // start. While loading, both wait for Loaded().
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);

  void SetClipboardCommands(TVlClipboardCommands value) override;
  virtual bool IsEmpty() const;
  bool IsLoading() const { return FLoading; }
  void BeginLoading();
  virtual void Loaded();

  TNotifyEvent OnChange;

 protected:
  void SetDataConnectorObject(std::unique_ptr<TVlFieldDataConnector> connector);
  // Writes the shown text as it is (no placeholder logic).
  void SetWindowText(const QString& value);
  void ApplyFontColor(TColor value);
  virtual void Change();
  void UpdateGroup();
  virtual void DoEmptyValueEnter();
  virtual void DoEmptyValueExit();
  // The caret's properties changed: it is made anew (while the edit has the focus).
  virtual void CaretChanged() { FCaret.CreateCaret(); }

  void RunClipboardCommand(TVlClipboardCommand command) override;
  void EnabledChanged() override;
  void FontChanged() override;
  bool DoEraseBackground(QPainter& canvas) override;
  void DoSetFocus() override;
  void DoKillFocus() override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  bool HintShow(const QPoint& globalPos) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The first show stands for the window's creation: the placeholder is shown or taken
  // away as the focus says.
  void showEvent(QShowEvent* event) override;

 private:
  // Disabled in colours of its own: the edit paints itself (PaintEdit).
  bool PaintsDisabledItself() const;
  void PaintStandard(QPaintEvent* event);
  // Gives the edit a style of its own while it shows its own password character or
  // caret, and gives the application's back when it shows neither.
  void ApplyOwnStyle();
  // Where the platform's caret stands (the custom caret takes its place).
  QRect PlatformCaretRect() const;
  // While the password is themed the edit shows the platform's font at its own font's
  // size; the font it was given comes back when the password is themed no more.
  void ApplyThemedFont();
  void CutToMaxPixel(bool positionAfterSetting);
  void ReapplySelection();

  TVlMaxPixel FMaxPixel;
  int FGroupIndex = -1;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TVlCaret FCaret{this};
  bool FHotTrack = false;
  TColor FDisabledColor = toolkit::clWindow;
  TColor FDisabledTextColor = toolkit::clGrayText;
  bool FProtectPassword = false;
  bool FUseFixedPopup = true;
  bool FAutoHint = false;
  QString FEmptyValue;
  bool FIsEmptyValue = false;
  TColor FEmptyFontColor = toolkit::clGrayText;
  TColor FOldFontColor = toolkit::clWindowText;
  int FStreamedSelStart = 0;
  int FStreamedSelLength = 0;
  bool FIsLoaded = true;
  bool FLoading = false;
  bool FThemedPassword = false;
  // While the themed font shows: the font the edit was given, and whether it was its own
  // (else its parent's).
  std::optional<QFont> FOwnFont;
  bool FOwnFontSet = false;
  QFont FThemedFont;
  bool FApplyingThemedFont = false;
  bool FWindowCreated = false;
  QChar FPasswordChar;
  std::unique_ptr<detail::TEditStyle> FOwnStyle;
  QMenu* FPopupMenu = nullptr;
  std::unique_ptr<TVlFieldDataConnector> FDataConnector;
};

}  // namespace veltrum::components
