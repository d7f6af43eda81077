// The string tree: cell texts from events, painted and measured by the tree, saved
// as caption chunks in the node stream and written to CSV.
#include "treegrid/extras/StringTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/streaming/TreeStreamFormat.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>
#include <string_view>

#include "platform/DebugLog.h"
#include "platform/replacement/FileReplace.h"
#include "platform/toolkit/ChangeEvents.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::grid {

TCustomGridStringTree::TCustomGridStringTree(QWidget* parent) : TBaseGridTree(parent) {
  FOptions = std::make_unique<TCustomStringTreeOptions>(this);
  FInternalDataOffset = ReserveInternalData(sizeof(std::int32_t));
}

TGridStringTree::TGridStringTree(QWidget* parent) : TCustomGridStringTree(parent) {
  FOptions = std::make_unique<TStringTreeOptions>(this);
}

// ---- The cached width of the main column's text ------------------------------------------

std::int32_t TCustomGridStringTree::CachedTextWidth(PGridNode Node) const {
  std::int32_t width = 0;
  std::memcpy(&width, InternalData(Node, FInternalDataOffset), sizeof width);
  return width;
}

void TCustomGridStringTree::SetCachedTextWidth(PGridNode Node, std::int32_t Width) {
  std::memcpy(InternalData(Node, FInternalDataOffset), &Width, sizeof Width);
}

void TCustomGridStringTree::ClearCachedTextWidths() {
  for (PGridNode node = GetFirstNoInit(); node; node = GetNextNoInit(node)) SetCachedTextWidth(node, 0);
}

QRect TCustomGridStringTree::InvalidateNode(PGridNode Node) {
  const QRect result = TBaseGridTree::InvalidateNode(Node);
  if (Node && Node != FRoot) SetCachedTextWidth(Node, 0);
  return result;
}

void TCustomGridStringTree::ReinitNode(PGridNode Node, bool Recursive) {
  TBaseGridTree::ReinitNode(Node, Recursive);
  if (Node && Node != FRoot) SetCachedTextWidth(Node, 0);
}

void TCustomGridStringTree::SetChildCount(PGridNode Node, std::uint32_t NewChildCount) {
  TBaseGridTree::SetChildCount(Node, NewChildCount);
  if (Node && Node != FRoot) SetCachedTextWidth(Node, 0);
}

void TCustomGridStringTree::MainColumnChanged() {
  TBaseGridTree::MainColumnChanged();
  ClearCachedTextWidths();
}

void TCustomGridStringTree::changeEvent(QEvent* event) {
  TBaseGridTree::changeEvent(event);
  toolkit::TChangeOperations operations;
  operations.Font = [this] { ClearCachedTextWidths(); };
  toolkit::DispatchChange(*event, *this, operations);
}

void TCustomGridStringTree::QueryCellText(TGSTGetCellTextEventArgs& E) {
  InitIfNeeded(E.Node);
  if (OnGetCellText) {
    OnGetCellText(this, E);
    return;
  }
  if (!OnGetText) return;
  OnGetText(this, E.Node, E.Column, ttNormal, E.CellText);
  if (StringOptions() & toShowStaticText) OnGetText(this, E.Node, E.Column, ttStatic, E.StaticText);
}

QString TCustomGridStringTree::CellText(PGridNode Node, TColumnIndex Column, TGTExportType ExportType,
                                        QString* Static) {
  TGSTGetCellTextEventArgs e;
  e.Node = Node;
  e.Column = Column;
  e.CellText = FDefaultText;
  e.ExportType = ExportType;
  QueryCellText(e);
  if (Static) *Static = e.StaticText;
  return e.CellText;
}

QString TCustomGridStringTree::Text(PGridNode Node, TColumnIndex Column) { return CellText(Node, Column, etNone); }

QString TCustomGridStringTree::StaticText(PGridNode Node, TColumnIndex Column) {
  TGSTGetCellTextEventArgs e;
  e.Node = Node;
  e.Column = Column;
  QueryCellText(e);
  return e.StaticText;
}

void TCustomGridStringTree::SetText(PGridNode Node, TColumnIndex Column, const QString& Value) {
  FireNewText(Node, Column, Value);
  InvalidateNode(Node);
}

void TCustomGridStringTree::FireNewText(PGridNode Node, TColumnIndex Column, const QString& Text) {
  if (OnNewText) OnNewText(this, Node, Column, Text);
  if (!IsUpdating() && HandleAllocated()) UpdateScrollBars(true);
}

void TCustomGridStringTree::FirePaintText(PGridNode Node, QPainter& Canvas, TColumnIndex Column,
                                          TGSTTextType TextType) {
  if (OnPaintText) OnPaintText(this, Canvas, Node, Column, TextType);
}

QString TCustomGridStringTree::GetImageText(PGridNode Node, TGTImageKind Kind, TColumnIndex Column) {
  QString text;
  if (!Node || Node == FRoot) return text;
  InitIfNeeded(Node);
  DoGetImageText(Node, Kind, Column, text);
  return text;
}

QString TCustomGridStringTree::AccessibleNodeText(PGridNode Node) { return Text(Node, Header().MainColumn()); }

QString TCustomGridStringTree::Path(PGridNode Node, TColumnIndex Column, const QString& Delimiter) {
  if (!Node || Node == FRoot) return Delimiter;
  std::vector<PGridNode> chain;
  for (PGridNode run = Node; run && run != FRoot; run = run->Parent) chain.push_back(run);
  QString path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += Text(*it, Column) + Delimiter;
  return path;
}

namespace {

QString CsvQuoted(const QString& value) {
  QString quoted = value.isEmpty() ? QStringLiteral(" ") : value;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

bool TCustomGridStringTree::SaveToCSVFile(const QString& FileNameWithPath, bool IncludeHeading) {
  if (FileNameWithPath.isEmpty()) return false;
  const TGridTreeColumns& columns = Header().Columns();
  auto line = [&](auto valueOf) {
    QStringList values;
    for (TColumnIndex column = 0; column < columns.Count(); ++column) values << CsvQuoted(valueOf(column));
    return values.join(QLatin1Char(','));
  };
  QStringList lines;
  if (IncludeHeading) lines << line([&](TColumnIndex column) { return columns[column].Text(); });
  for (PGridNode node = GetFirst(); node; node = node->NextSibling)
    lines << line([&](TColumnIndex column) { return Text(node, column); });
  // Replaced whole or not at all, as every file a user keeps.
  const QByteArray bytes = (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
  const platform::ReplaceFailure failure =
      platform::ReplaceFileContents(platform::NativePath(FileNameWithPath),
                                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (failure) platform::DebugLog(failure.Text());
  return !failure;
}

int TCustomGridStringTree::DoIncrementalSearch(PGridNode Node, const QString& SearchText) {
  if (OnIncrementalSearch) return TBaseGridTree::DoIncrementalSearch(Node, SearchText);
  return Text(Node, FFocusedColumn).startsWith(SearchText, Qt::CaseInsensitive) ? 0 : 1;
}

void TCustomGridStringTree::SaveNodeExtraChunks(QByteArray& Out, PGridNode Node) {
  TBaseGridTree::SaveNodeExtraChunks(Out, Node);
  if (!(StringOptions() & toSaveCaptions) || Node == FRoot || !Node->Has(vsInitialized)) return;
  const QString caption = Text(Node, Header().MainColumn());
  if (caption.isEmpty()) return;
  detail::AppendUInt32(Out, detail::CaptionChunk);
  detail::AppendUInt32(Out, static_cast<std::uint32_t>(2 * caption.size()));
  for (QChar c : caption) detail::AppendUInt16(Out, c.unicode());
}

void TCustomGridStringTree::LoadChunk(QIODevice& Stream, int Version, PGridNode Node, int ChunkKind,
                                      qint64 ChunkLength) {
  if (ChunkKind != detail::CaptionChunk) return TBaseGridTree::LoadChunk(Stream, Version, Node, ChunkKind, ChunkLength);
  // The reader has checked the length against the enclosing chunk.
  const qint64 start = Stream.pos();
  const QByteArray bytes = Stream.read(ChunkLength);
  QString caption(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < caption.size(); ++i)
    caption[i] = QChar(detail::LoadUInt16(reinterpret_cast<const unsigned char*>(bytes.constData()) + 2 * i));
  Stream.seek(start + ChunkLength);
  SetText(Node, Header().MainColumn(), caption);
}

}  // namespace veltrum::grid
