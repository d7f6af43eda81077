// The string tree's edit link and its edit box.
#include "treegrid/extras/StringEditLink.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/extras/StringTree.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <stdexcept>

namespace veltrum::grid {

namespace {

constexpr int MinimumEditWidth = 30;

}  // namespace

// ---- The edit box ------------------------------------------------------------------------

TGTEdit::TGTEdit(std::shared_ptr<TStringEditLink> Link, QWidget* Parent)
    : QPlainTextEdit(Parent), FRefLink(Link), FLink(Link.get()) {
  if (!Link) throw std::invalid_argument("Paramter Link must not be nil.");
  setToolTipDuration(0);
  FollowTheTreesLook(false);
  // The text starts where the formatting rectangle does.
  document()->setDocumentMargin(0);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (SingleLine()) AutoFitEditor();
  });
}

TGTEdit::~TGTEdit() {
  // Going away without the link ending the edit: keep the text when the tree says so.
  if (FLink && !FLink->Stopping() && FLink->Tree() && document()->isModified() &&
      (FLink->Tree()->StringOptions() & toAutoAcceptEditChange))
    FLink->Tree()->SetText(FLink->Node(), FLink->Column(), toPlainText());
  if (FLink) FLink->ForgetEdit();
  FLink = nullptr;
  FRefLink.reset();
}

void TGTEdit::ForgetLink() {
  FLink = nullptr;
  FRefLink.reset();
}

bool TGTEdit::SingleLine() const { return !FLink || !FLink->Tree() || !FLink->Tree()->MultiLine(FLink->Node()); }

QSize TGTEdit::MeasureEditText() const {
  const QFontMetrics metrics(font());
  const QString text = toPlainText() + QStringLiteral("yG");
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int TGTEdit::EditorHeightNeeded() const {
  const int extent = MeasureEditText().height();
  return static_cast<int>(extent + (height() - contentsRect().height()) + extent * 0.05);
}

void TGTEdit::FollowTheTreesLook(bool UseThemes) {
  // A themed tree's box has the style's sunken client edge; any other a plain border.
  if (UseThemes) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  } else {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }
}

void TGTEdit::SetFormattingRect(const QRect& R) {
  const QRect client = contentsRect();
  setViewportMargins(R.left(), R.top(), client.width() - 1 - R.right(), client.height() - 1 - R.bottom());
  // A rectangle reaching past the client area lays the text out from its own corner, but
  // what lies outside the client area is not shown: the frame stays.
  const QRect clientInViewport(-R.left(), -R.top(), client.width(), client.height());
  if (clientInViewport.contains(QRect(QPoint(0, 0), R.size())))
    viewport()->clearMask();
  else
    viewport()->setMask(QRegion(clientInViewport));
}

void TGTEdit::AutoFitEditor() {
  if (!FLink || !FLink->Tree() || !SingleLine() || FLink->Tree()->TreeOptionsBase().MiscOptions() & toGridExtensions)
    return;
  const QSize measured = MeasureEditText();
  const int width = 2 * FLink->Tree()->TextMargin() + measured.width();
  if (width < this->width()) FLink->Tree()->viewport()->update();
  QRect bounds = geometry();
  const int height = std::max(measured.height(), bounds.height());
  if (FLink->Alignment() == taRightJustify)
    bounds = QRect(bounds.right() - width + 1, bounds.top(), width, height);
  else
    bounds = QRect(bounds.left(), bounds.top(), width, height);
  FLink->SetBounds(bounds);
}

void TGTEdit::focusOutEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusOutEvent(Event);
  if (!FLink || FLink->Stopping() || !FLink->Tree() || !isVisible()) return;
  TCustomGridStringTree* tree = FLink->Tree();
  if (tree->StringOptions() & toAutoAcceptEditChange)
    tree->DoEndEdit();
  else
    tree->DoCancelEdit();
}

void TGTEdit::HandleTab(bool Backwards) {
  TCustomGridStringTree* tree = FLink->Tree();
  if (!tree->IsEditing()) return;
  PGridNode node = tree->FocusedNode();
  tree->InvalidateNode(node);
  PGridNode next = Backwards ? tree->GetPreviousVisible(node) : tree->GetNextVisible(node);
  tree->EndEditNode();
  if (!next) return;
  tree->ClearSelection();
  tree->SetSelected(next, true);
  tree->EditNode(next, tree->FocusedColumn());
}

void TGTEdit::HandleReturn() {
  TCustomGridStringTree* tree = FLink->Tree();
  PGridNode node = tree->FocusedNode();
  tree->InvalidateNode(node);
  PGridNode next = tree->GetNextVisible(node);
  const TColumnIndex column = tree->EditColumn();
  tree->DoEndEdit();
  TGridTreeColumns& columns = tree->Header().Columns();
  TGTEditOptions options = tree->TreeOptionsBase().EditOptions;
  int nextColumn = -1;
  if (columns.IsValidColumn(column)) {
    if (columns[column].EditOptions() != toDefaultEdit) options = columns[column].EditOptions();
    nextColumn = columns[column].EditNextColumn();
  }
  switch (options) {
    case toDefaultEdit:
      tree->setFocus(Qt::OtherFocusReason);
      return;
    case toVerticalEdit: {
      if (!next) return;
      tree->SetFocusedNode(next);
      const TColumnIndex editColumn = nextColumn != -1 ? nextColumn : column;
      if (nextColumn != -1) tree->SetFocusedColumn(nextColumn);
      tree->EditNode(next, editColumn);
      return;
    }
    case toHorizontalEdit: {
      if (nextColumn == -1)
        for (TColumnIndex c = tree->FocusedColumn() + 1; c < columns.Count() && nextColumn == -1; ++c)
          if (tree->CanEdit(node, c)) nextColumn = c;
      if (nextColumn == -1 || !tree->CanEdit(node, nextColumn)) return;
      tree->SetFocusedColumn(nextColumn);
      tree->EditNode(node, nextColumn);
      return;
    }
  }
}

void TGTEdit::keyPressEvent(QKeyEvent* Event) {
  if (!FLink || !FLink->Tree()) return QPlainTextEdit::keyPressEvent(Event);
  // The link may end while a key is handled: hold it.
  const std::shared_ptr<IGTEditLink> hold = FRefLink;
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  switch (Event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      HandleTab(Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier));
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (SingleLine() || ctrl) {
        HandleReturn();
        return;
      }
      break;
    case Qt::Key_Escape:
      FLink->Tree()->DoCancelEdit();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (SingleLine()) {
        QKeyEvent sideways(Event->type(), Event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                           Event->modifiers());
        QPlainTextEdit::keyPressEvent(&sideways);
        return;
      }
      break;
    case Qt::Key_A:
      if (Event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
      }
      break;
    default:
      break;
  }
  QPlainTextEdit::keyPressEvent(Event);
}

// ---- The link ------------------------------------------------------------------------------

TStringEditLink::~TStringEditLink() {
  if (FEdit) {
    FEdit->ForgetLink();
    FEdit->Release();
  }
}

bool TStringEditLink::PrepareEdit(TBaseGridTree* Tree, PGridNode Node, TColumnIndex Column) {
  auto* tree = dynamic_cast<TCustomGridStringTree*>(Tree);
  if (!tree) return false;
  FTree = tree;
  FNode = Node;
  FColumn = Column;
  if (!FEdit) {
    FEdit = new TGTEdit(shared_from_this(), tree->viewport());  // owned by the viewport
    FEdit->hide();
  }
  FEdit->FollowTheTreesLook(tree->TreeStates() & tsUseThemes);
  QFont font = tree->font();
  QString text;
  tree->GetTextInfo(Node, Column, font, FTextBounds, text);
  FEdit->setFont(font);
  QPalette palette = FEdit->palette();
  palette.setColor(QPalette::Text, tree->palette().color(QPalette::WindowText));
  FEdit->setPalette(palette);
  const bool multiline = tree->MultiLine(Node);
  FEdit->setWordWrapMode(multiline ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  FEdit->setVerticalScrollBarPolicy(multiline ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  TGridTreeColumns& columns = tree->Header().Columns();
  const bool rtl = columns.IsValidColumn(Column) ? columns[Column].BiDiMode() != bdLeftToRight
                                                 : tree->BiDiMode() != bdLeftToRight;
  FAlignment = columns.IsValidColumn(Column) ? columns[Column].Alignment() : tree->Alignment();
  if (rtl) FAlignment = MirroredAlignment(FAlignment);
  FEdit->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  {
    const QSignalBlocker quiet(FEdit);
    FEdit->setPlainText(text);
  }
  QTextOption option = FEdit->document()->defaultTextOption();
  option.setAlignment(HorizontalAlignment(FAlignment));
  FEdit->document()->setDefaultTextOption(option);
  FEdit->document()->setModified(false);
  return true;
}

bool TStringEditLink::BeginEdit() {
  if (FStopping || !FEdit) return false;
  FEdit->show();
  FEdit->selectAll();
  FEdit->setFocus(Qt::OtherFocusReason);
  FEdit->AutoFitEditor();
  return true;
}

bool TStringEditLink::CancelEdit() {
  if (FStopping) return false;
  FStopping = true;
  if (FEdit) FEdit->hide();
  if (FTree) FTree->CancelEditNode();
  if (FEdit) FEdit->ForgetLink();
  return true;
}

bool TStringEditLink::EndEdit() {
  if (FStopping) return false;
  FStopping = true;
  try {
    if (FEdit && FEdit->document()->isModified()) FTree->SetText(FNode, FColumn, FEdit->toPlainText());
  } catch (...) {
    FStopping = false;
    throw;
  }
  if (FEdit) {
    FEdit->hide();
    FEdit->ForgetLink();
  }
  return true;
}

void TStringEditLink::ProcessMessage(QEvent& Message) {
  if (FEdit) QCoreApplication::sendEvent(FEdit, &Message);
}

QRect TStringEditLink::GetBounds() const { return FEdit ? FEdit->geometry() : QRect(); }

void TStringEditLink::SetBounds(QRect R) {
  if (FStopping || !FEdit || !FTree) return;
  const int needed = FEdit->EditorHeightNeeded();
  if (R.height() < needed) R.setHeight(needed);
  if (R.left() < 0) R.setLeft(0);
  if (R.width() < MinimumEditWidth) {
    if (FAlignment == taRightJustify)
      R.setLeft(R.right() - MinimumEditWidth + 1);
    else
      R.setWidth(MinimumEditWidth);
  }
  if (R.right() >= FTree->ClientWidth()) R.setRight(FTree->ClientWidth() - 1);
  FEdit->setGeometry(R);
  FEdit->SetFormattingRect(FormattingRect());
}

// Where the box lays its text out so that it sits where the cell shows it, in the box's
// client coordinates (edges: right and bottom exclusive until the end).
QRect TStringEditLink::FormattingRect() const {
  if (!FEdit || !FTree) return {};
  const QRect client = FEdit->contentsRect();
  int left = 0, top = 0, right = client.width(), bottom = client.height();
  const bool rightToLeft = FEdit->layoutDirection() == Qt::RightToLeft;
  // In a grid cell the text keeps clear of what the cell shows before it, on the side the
  // text starts from.
  if ((FTree->TreeOptionsBase().MiscOptions() & toGridExtensions) &&
      (rightToLeft ? FAlignment == taRightJustify : FAlignment == taLeftJustify)) {
    TGTOffsets offsets{};
    FTree->GetOffsets(FNode, offsets, ofsText, FColumn);
    int inwards = 0;
    if (FColumn < 0 || FColumn == FTree->Header().MainColumn())
      inwards = offsets[ofsToggleButton] < 0 ? -offsets[ofsToggleButton] - 2 : 0;
    else
      inwards = offsets[ofsText] - offsets[ofsMargin] + 1;
    if (rightToLeft)
      right -= inwards;
    else
      left += inwards;
  }
  const bool singleLine = !FTree->MultiLine(FNode);
  const int D = (singleLine ? 2 : 0) + ((FTree->TreeStates() & tsUseThemes) ? 1 : 0);
  const int sideways = D - FTree->TextMargin();
  left -= sideways;
  right += sideways;
  top -= D;
  bottom += D;
  // A single line sits level with the cell's text.
  const int down = FTextBounds.top() - FEdit->geometry().top();
  if (singleLine && down > 0) {
    top += down;
    bottom += down;
  }
  left = std::max(left, -1);
  top = std::max(top, -1);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace veltrum::grid
