// The string tree's own editor: TStringEditLink drives a TGTEdit, an edit box laid
// over the cell that writes its text back through the tree's SetText. Return, Tab and
// Escape end, move or cancel the edit; losing the focus keeps or drops the typed text
// by the tree's toAutoAcceptEditChange.
#pragma once

#include "treegrid/EditLink.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace veltrum::grid {

class TCustomGridStringTree;
class TStringEditLink;

class TGTEdit : public QPlainTextEdit {
 public:
  // Raises std::invalid_argument for a null link.
  TGTEdit(std::shared_ptr<TStringEditLink> Link, QWidget* Parent);
  ~TGTEdit() override;
  void Release() { deleteLater(); }
  void AutoFitEditor();
  QSize MeasureEditText() const;
  int EditorHeightNeeded() const;
  void ForgetLink();
  // The box's frame: the style's sunken client edge for a tree that uses themes, else a
  // plain one-pixel border.
  void FollowTheTreesLook(bool UseThemes);
  // The rectangle the text is laid out in, in client coordinates (inside the frame); it
  // may reach past the client area, which alone shows.
  void SetFormattingRect(const QRect& R);
  TStringEditLink* Link() const { return FLink; }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  bool SingleLine() const;
  void HandleTab(bool Backwards);
  void HandleReturn();
  std::shared_ptr<IGTEditLink> FRefLink;  // keeps the link alive while the box lives
  TStringEditLink* FLink;
};

class TStringEditLink : public IGTEditLink, public std::enable_shared_from_this<TStringEditLink> {
 public:
  TStringEditLink() = default;
  ~TStringEditLink() override;
  bool BeginEdit() override;
  bool CancelEdit() override;
  bool EndEdit() override;
  bool PrepareEdit(TBaseGridTree* Tree, PGridNode Node, TColumnIndex Column) override;
  void ProcessMessage(QEvent& Message) override;
  void SetBounds(QRect R) override;
  virtual QRect GetBounds() const;
  // Where the box lays its text out for the node's cell (SetBounds applies it).
  QRect FormattingRect() const;
  // The edit box tells its link when it goes first.
  void ForgetEdit() { FEdit = nullptr; }

  TGTEdit* Edit() const { return FEdit; }
  TCustomGridStringTree* Tree() const { return FTree; }
  PGridNode Node() const { return FNode; }
  TColumnIndex Column() const { return FColumn; }
  TAlignment Alignment() const { return FAlignment; }
  bool Stopping() const { return FStopping; }

 private:
  QPointer<TGTEdit> FEdit;
  TCustomGridStringTree* FTree = nullptr;
  PGridNode FNode = nullptr;
  TColumnIndex FColumn = NoColumn;
  TAlignment FAlignment = taLeftJustify;
  QRect FTextBounds;
  bool FStopping = false;
};

}  // namespace veltrum::grid
