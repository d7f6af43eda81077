// The string tree's text beyond painting single lines: multiline layout and height,
// the default edit link (the editor's text geometry is in StringTreeHints.cpp), the
// clipboard rendering of its content formats, the shorten/measure/draw events and
// restoring a selection by text.
#include "treegrid/extras/StringEditLink.h"
#include "treegrid/extras/StringTree.h"
#include "treegrid/DrawingUtils.h"
#include "treegrid/GridColumns.h"
#include "dragdrop/DataObject.h"
#include "treegrid/GridHeader.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>

namespace veltrum::grid {

int TCustomGridStringTree::ComputeNodeHeight(QPainter* Canvas, PGridNode Node, TColumnIndex Column, QString S) {
  if (S.isEmpty()) S = Text(Node, Column);
  const QFontMetrics metrics(Canvas ? Canvas->font() : font());
  const TGridTreeColumns& columns = Header().Columns();
  int width = ClientWidth();
  int left = 0;
  if (columns.IsValidColumn(Column)) {
    width = columns[Column].Width() - 2 * FTextMargin;
    left = GetOffset(ofsLabel, Node);
    // Following empty columns lend their width to the text.
    if (HasAuto(toAutoSpanColumns)) width += EmptyCellsWidthAfter(Node, Column);
  }
  const int available = std::max(1, width - left);
  if (!MultiLine(Node)) return metrics.height();
  return metrics.boundingRect(QRect(0, 0, available, 0), Qt::TextWordWrap | Qt::AlignLeft, S).height();
}

void TCustomGridStringTree::DrawMultilineText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, QRect R,
                                              TAlignment Alignment, const QString& Text) {
  FirePaintText(Node, Canvas, Column, ttNormal);
  const int needed = ComputeNodeHeight(&Canvas, Node, Column, Text);
  if (needed < R.height()) {
    const int shrink = (R.height() - needed) / 2;
    R.adjust(0, shrink, 0, -shrink);
  }
  // Lines below the cell are cut off with it.
  Canvas.save();
  Canvas.setClipRect(R, Qt::IntersectClip);
  Canvas.drawText(R, Qt::TextWordWrap | HorizontalAlignment(Alignment) | Qt::AlignTop, Text);
  Canvas.restore();
}

std::shared_ptr<IGTEditLink> TCustomGridStringTree::DoCreateEditor(PGridNode Node, TColumnIndex Column) {
  std::shared_ptr<IGTEditLink> link = TBaseGridTree::DoCreateEditor(Node, Column);
  if (!link) link = std::make_shared<TStringEditLink>();
  return link;
}

dragdrop::HRESULT TCustomGridStringTree::RenderDataFormat(const dragdrop::TFormatEtc& FormatEtcIn,
                                                          dragdrop::TStgMedium& Medium, bool ForClipboard) {
  dragdrop::HRESULT result = TBaseGridTree::RenderDataFormat(FormatEtcIn, Medium, ForClipboard);
  if (result == dragdrop::S_OK) return result;
  try {
    const QByteArray block = ContentToClipboard(FormatEtcIn.cfFormat, ForClipboard ? tstCutCopySet : tstSelected);
    if (block.isEmpty()) return result;
    Medium.Release();
    Medium.tymed = dragdrop::TYMED_HGLOBAL;
    Medium.hGlobal.resize(static_cast<std::size_t>(block.size()));
    std::memcpy(Medium.hGlobal.data(), block.constData(), Medium.hGlobal.size());
    return dragdrop::S_OK;
  } catch (...) {
    Medium.Release();
    return dragdrop::E_FAIL;
  }
}

bool TCustomGridStringTree::IsCellEmpty(PGridNode Node, TColumnIndex Column) {
  return Text(Node, Column).isEmpty() && TBaseGridTree::IsCellEmpty(Node, Column);
}

// ---- Shortening, drawing and measuring text ------------------------------------------------

QString TCustomGridStringTree::ShortenCellText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QString& S,
                                               int Width, int EllipsisWidth) {
  QString result;
  bool done = false;
  if (OnShortenString) OnShortenString(this, Canvas, Node, Column, S, Width, result, done);
  if (done) return result;
  return EllipsizeText(QFontMetrics(Canvas.font()), S, Width, EllipsisWidth);
}

void TCustomGridStringTree::RenderCellText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QString& Text,
                                           const QRect& CellRect, int DrawFormat) {
  bool defaultDraw = true;
  if (OnDrawText) OnDrawText(this, Canvas, Node, Column, Text, CellRect, defaultDraw);
  if (defaultDraw) Canvas.drawText(CellRect, DrawFormat, Text);
}

QSize TCustomGridStringTree::MeasureCellText(QPainter* Canvas, PGridNode Node, TColumnIndex Column,
                                             const QString& Text) {
  const QFontMetrics metrics(Canvas ? Canvas->font() : font());
  QSize extent(metrics.horizontalAdvance(Text), metrics.height());
  if (MultiLine(Node))
    extent.setWidth(metrics.boundingRect(QRect(0, 0, extent.width(), INT_MAX / 2),
                                         Qt::TextWordWrap | HorizontalAlignment(FAlignment), Text).width());
  int width = extent.width();
  int height = extent.height();
  if (OnMeasureTextWidth) OnMeasureTextWidth(this, Canvas, Node, Column, Text, width);
  if (OnMeasureTextHeight) OnMeasureTextHeight(this, Canvas, Node, Column, Text, height);
  return QSize(width, height);
}

// ---- Restoring a selection by text ---------------------------------------------------------

bool TCustomGridStringTree::RestoresSelection() const { return HasSel(toRestoreSelection) && OnGetText; }

QString TCustomGridStringTree::RestoreText(PGridNode Node, TColumnIndex Column) {
  QString text;
  OnGetText(this, Node, Column, ttNormal, text);
  return text;
}

namespace {

// The sorted, case-blind position of S, and whether it is there.
std::pair<qsizetype, bool> FindText(const QStringList& list, const QString& S) {
  auto at = std::lower_bound(list.begin(), list.end(), S,
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  const bool found = at != list.end() && at->compare(S, Qt::CaseInsensitive) == 0;
  return {at - list.begin(), found};
}

}  // namespace

void TCustomGridStringTree::AddToSelection(PGridNode Node, bool NotifySynced) {
  TBaseGridTree::AddToSelection(Node, NotifySynced);
  if (!RestoresSelection() || (FStates & tsPreviouslySelectedLocked) || !Selected(Node)) return;
  if (!FPreviouslySelected) FPreviouslySelected.emplace();
  if (SelectedCount() == 1) FPreviouslySelected->clear();
  const QString text = RestoreText(Node, 0);
  const auto [at, found] = FindText(*FPreviouslySelected, text);
  if (!found) FPreviouslySelected->insert(at, text);
}

void TCustomGridStringTree::RemoveFromSelection(PGridNode Node) {
  TBaseGridTree::RemoveFromSelection(Node);
  if (!RestoresSelection() || Selected(Node) || !FPreviouslySelected) return;
  if (SelectedCount() == 0) {
    FPreviouslySelected->clear();
    return;
  }
  const auto [at, found] = FindText(*FPreviouslySelected, RestoreText(Node, 0));
  if (found) FPreviouslySelected->removeAt(at);
}

PGridNode TCustomGridStringTree::AddChild(PGridNode Parent, void* UserData) {
  PGridNode node = TBaseGridTree::AddChild(Parent, UserData);
  if (!node || !RestoresSelection() || !FPreviouslySelected) return node;
  if (!FindText(*FPreviouslySelected, RestoreText(node, Header().RestoreSelectionColumnIndex())).second) return node;
  DoStateChange(tsPreviouslySelectedLocked);
  try {
    AddToSelection(node, false);
  } catch (...) {
    DoStateChange(0, tsPreviouslySelectedLocked);
    throw;
  }
  DoStateChange(0, tsPreviouslySelectedLocked);
  if (PGridNode first = GetFirstSelected()) SetFullyVisible(first, true);
  return node;
}

}  // namespace veltrum::grid
