// TCustomGridStringTree: the tree-grid whose cells hold text. It asks events for each
// cell's text and paints, measures, searches, streams (as caption chunks) and exports
// that text itself (StringTreeExport.cpp). TGridStringTree is the class to place.
#pragma once

#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeClass.h"
#include "treegrid/extras/StringTreeOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrum::grid {

namespace detail {
class TExportCanvas;
}

enum TGSTTextType : std::uint8_t { ttNormal, ttStatic };
// Which nodes an export or clipboard rendering takes.
enum TGSTTextSourceType : std::uint8_t { tstAll, tstInitialized, tstSelected, tstCutCopySet, tstVisible, tstChecked };
enum TGTExportType : std::uint8_t { etNone, etRTF, etHTML, etText, etCustom };


struct TGSTGetCellTextEventArgs {
  PGridNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  QString CellText;
  QString StaticText;
  TAlignment StaticTextAlignment = taLeftJustify;
  TGTExportType ExportType = etNone;
};

class TCustomGridStringTree;
using TGSTGetTextEvent = std::function<void(TCustomGridStringTree* Sender, PGridNode Node, TColumnIndex Column,
                                            TGSTTextType TextType, QString& CellText)>;
using TGSTGetCellTextEvent = std::function<void(TCustomGridStringTree* Sender, TGSTGetCellTextEventArgs& E)>;
using TGSTNewTextEvent =
    std::function<void(TCustomGridStringTree* Sender, PGridNode Node, TColumnIndex Column, const QString& NewText)>;
using TGSTPaintTextEvent = std::function<void(TCustomGridStringTree* Sender, QPainter& TargetCanvas, PGridNode Node,
                                              TColumnIndex Column, TGSTTextType TextType)>;

using TGSTShortenStringEvent =
    std::function<void(TCustomGridStringTree* Sender, QPainter& TargetCanvas, PGridNode Node, TColumnIndex Column,
                       const QString& S, int TextSpace, QString& Result, bool& Done)>;
using TGSTMeasureTextEvent = std::function<void(TCustomGridStringTree* Sender, QPainter* TargetCanvas, PGridNode Node,
                                                TColumnIndex Column, const QString& Text, int& Extent)>;
using TGSTDrawTextEvent =
    std::function<void(TCustomGridStringTree* Sender, QPainter& TargetCanvas, PGridNode Node, TColumnIndex Column,
                       const QString& Text, const QRect& CellRect, bool& DefaultDraw)>;
using TGTExportEvent = std::function<void(TBaseGridTree* Sender, TGTExportType ExportType)>;
using TGTColumnExportEvent =
    std::function<void(TBaseGridTree* Sender, TGTExportType ExportType, TColumnIndex Column)>;
using TGTNodeExportEvent = std::function<void(TBaseGridTree* Sender, TGTExportType ExportType, PGridNode Node)>;

class TCustomGridStringTree : public TBaseGridTree {
 public:
  explicit TCustomGridStringTree(QWidget* parent = nullptr);
  const TGridTreeClass* ClassType() const override { return &TCustomGridStringTreeClass; }

  const QString& DefaultText() const { return FDefaultText; }
  void SetDefaultText(const QString& Value) { FDefaultText = Value; }
  // The string options, held by the tree's option object.
  TGTStringOptions StringOptions() const { return StringTreeOptions().StringOptions(); }
  void SetStringOptions(TGTStringOptions Value) { StringTreeOptions().SetStringOptions(Value); }
  // Copies the options of `options` into this tree's own object (the string and edit
  // options too when they are a string tree's).
  void SetTreeOptions(const TCustomGridTreeOptions& options) { options.AssignTo(*FOptions); }

  // The cell's text (DefaultText unless the text events say otherwise) and its static text.
  QString Text(PGridNode Node, TColumnIndex Column);
  QString StaticText(PGridNode Node, TColumnIndex Column);
  void SetText(PGridNode Node, TColumnIndex Column, const QString& Value);
  // The text that stands for the node's image (OnGetImageText), empty by default.
  QString GetImageText(PGridNode Node, TGTImageKind Kind, TColumnIndex Column);
  // A row is read out by its main column's text.
  QString AccessibleNodeText(PGridNode Node) override;
  // The texts of the node and its ancestors, root-most first, each followed by Delimiter.
  QString Path(PGridNode Node, TColumnIndex Column, const QString& Delimiter);
  // One quoted line per top-level node (and a heading line). The file is replaced whole
  // or not at all: false for an empty name or a file that cannot be written whole, and
  // the old file stays (why goes to the debug log).
  bool SaveToCSVFile(const QString& FileNameWithPath, bool IncludeHeading);

  // ---- Export (StringTreeExport.cpp) ----
  QString ContentToText(TGSTTextSourceType Source, const QString& Separator);
  // The one-character separator forms: the same text.
  QString ContentToText(TGSTTextSourceType Source, QChar Separator) {
    return ContentToText(Source, QString(Separator));
  }
  QString ContentToUnicode(TGSTTextSourceType Source, QChar Separator) { return ContentToText(Source, Separator); }
  QString ContentToHTML(TGSTTextSourceType Source, const QString& Caption = {});
  QByteArray ContentToRTF(TGSTTextSourceType Source);
  // The rendering for one clipboard format (1 text, 13 Unicode text, or the registered
  // CSV, rich text and HTML formats), ending with its NUL unit; empty for other formats.
  QByteArray ContentToClipboard(std::uint16_t Format, TGSTTextSourceType Source);
  // The export events alone produce the output.
  void ContentToCustom(TGSTTextSourceType Source);

  // The export events (the custom export's only output; HTML and RTF fire them too).
  TGTExportEvent OnBeforeTreeExport;
  TGTExportEvent OnAfterTreeExport;
  TGTExportEvent OnBeforeHeaderExport;
  TGTExportEvent OnAfterHeaderExport;
  TGTColumnExportEvent OnBeforeColumnExport;
  TGTColumnExportEvent OnColumnExport;
  TGTColumnExportEvent OnAfterColumnExport;
  TGTNodeExportEvent OnBeforeNodeExport;
  TGTNodeExportEvent OnNodeExport;
  TGTNodeExportEvent OnAfterNodeExport;

  // ---- Text layout, hints and editing (StringTreeText.cpp) ----
  // The height the cell's text (or S) needs: wrapped over the cell's width for a
  // multiline node, one line otherwise.
  virtual int ComputeNodeHeight(QPainter* Canvas, PGridNode Node, TColumnIndex Column, QString S = {});
  dragdrop::HRESULT RenderDataFormat(const dragdrop::TFormatEtc& FormatEtcIn, dragdrop::TStgMedium& Medium,
                                     bool ForClipboard) override;
  TGSTShortenStringEvent OnShortenString;
  TGSTMeasureTextEvent OnMeasureTextWidth;
  TGSTMeasureTextEvent OnMeasureTextHeight;
  TGSTDrawTextEvent OnDrawText;
  // The text S cut to Width with an ellipsis (OnShortenString may do it instead).
  virtual QString ShortenCellText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QString& S, int Width,
                                  int EllipsisWidth);
  // Draws Text into CellRect unless OnDrawText does it.
  virtual void RenderCellText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QString& Text,
                              const QRect& CellRect, int DrawFormat);
  // The extent of Text in the canvas font (wrapped for a multiline node); the measure
  // events may change it.
  virtual QSize MeasureCellText(QPainter* Canvas, PGridNode Node, TColumnIndex Column, const QString& Text);

  // The base operations, and the node's cached text width forgotten.
  QRect InvalidateNode(PGridNode Node) override;
  void ReinitNode(PGridNode Node, bool Recursive) override;
  void SetChildCount(PGridNode Node, std::uint32_t NewChildCount) override;

  // Restoring a selection by text while nodes are added again (toRestoreSelection).
  using TBaseGridTree::AddChild;
  PGridNode AddChild(PGridNode Parent, void* UserData = nullptr) override;
  void AddToSelection(PGridNode Node, bool NotifySynced) override;
  using TBaseGridTree::AddToSelection;
  void RemoveFromSelection(PGridNode Node) override;
  const QStringList* PreviouslySelected() const { return FPreviouslySelected ? &*FPreviouslySelected : nullptr; }

  TGSTGetTextEvent OnGetText;
  TGSTGetCellTextEvent OnGetCellText;
  TGSTNewTextEvent OnNewText;
  TGSTPaintTextEvent OnPaintText;

  virtual void QueryCellText(TGSTGetCellTextEventArgs& E);
  virtual void FireNewText(PGridNode Node, TColumnIndex Column, const QString& Text);
  virtual void FirePaintText(PGridNode Node, QPainter& Canvas, TColumnIndex Column, TGSTTextType TextType);

  // ---- Painting and measuring the text (StringTreePainting.cpp) ----
  void DoPaintNode(TGTPaintInfo& PaintInfo) override;
  // The cell's text in the colour and font of its state, shortened with "..." when it
  // does not fit its column (a multiline node wraps instead).
  virtual void DrawCellText(TGTPaintInfo& PaintInfo, const QString& Text);
  // The static text beside the cell's text, at TextAlignment.
  virtual void DrawStaticText(TGTPaintInfo& PaintInfo, TAlignment TextAlignment, const QString& Text);
  // The widths the texts take in a cell, after OnPaintText had its say about the font.
  // A null Canvas measures in the tree's font.
  virtual int CellTextWidth(QPainter* Canvas, PGridNode Node, TColumnIndex Column, const QString& Text);
  virtual int StaticTextWidth(QPainter* Canvas, PGridNode Node, TColumnIndex Column, const QString& Text);
  int DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) override;
  int DoGetNodeExtraWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) override;
  // With toAutoSpanColumns a cell's text runs on over the empty left-to-right columns
  // after it.
  void AdjustCellRect(TGTPaintInfo& PaintInfo, TColumnIndex& NextColumn) override;
  int DoIncrementalSearch(PGridNode Node, const QString& Text) override;
  // A cell is empty (for text spanning into it) when its text is and the base test agrees.
  bool IsCellEmpty(PGridNode Node, TColumnIndex Column) override;

  // Hints (StringTreeHints.cpp): the node hint is the base hint, which OnGetHint may
  // change; a tooltip is what OnGetHint gives, else the cell's text.
  using TGSTGetHintEvent = std::function<void(TCustomGridStringTree* Sender, PGridNode Node, TColumnIndex Column,
                                              TGTTooltipLineBreakStyle& LineBreakStyle, QString& HintText)>;
  TGSTGetHintEvent OnGetHint;
  QString DoGetNodeHint(PGridNode Node, TColumnIndex Column, TGTTooltipLineBreakStyle& LineBreakStyle) override;
  QString DoGetNodeTooltip(PGridNode Node, TColumnIndex Column, TGTTooltipLineBreakStyle& LineBreakStyle) override;
  void GetTextInfo(PGridNode Node, TColumnIndex Column, QFont& AFont, QRect& R, QString& Text) override;

 protected:
  void SaveNodeExtraChunks(QByteArray& Out, PGridNode Node) override;
  void LoadChunk(QIODevice& Stream, int Version, PGridNode Node, int ChunkKind, qint64 ChunkLength) override;
  QString CellText(PGridNode Node, TColumnIndex Column, TGTExportType ExportType, QString* Static = nullptr);
  // The canvas's font and text colour for the cell's text: the node, hot, disabled and
  // selected looks.
  void ApplyTextProperties(TGTPaintInfo& PaintInfo);
  std::shared_ptr<IGTEditLink> DoCreateEditor(PGridNode Node, TColumnIndex Column) override;
  // A multiline cell: word-wrapped text, centred vertically when it is shorter than R.
  void DrawMultilineText(QPainter& Canvas, PGridNode Node, TColumnIndex Column, QRect R, TAlignment Alignment,
                         const QString& Text);
  // The nodes an export takes, in tree order.
  std::vector<PGridNode> SourceNodes(TGSTTextSourceType Source);
  bool PassesExportFilter(PGridNode Node) const;
  // The columns an export takes: the visible ones in display order, or -1 alone.
  std::vector<TColumnIndex> ExportColumns() const;
  // The HTML renderer's parts: the document head and table opening, the header row, a node's row.
  QString HtmlHead(const QString& Caption, const QString& Padding);
  QString HtmlHeaderRow(const std::vector<TColumnIndex>& Columns, std::uint32_t MaxLevel, const QString& Padding);
  QString HtmlNodeRow(PGridNode Node, const std::vector<TColumnIndex>& Columns, std::uint32_t MaxLevel,
                      detail::TExportCanvas& Canvas, const QColor& TextColor);
  void FireExport(const TGTExportEvent& Event, TGTExportType Type);
  void FireColumnExport(const TGTColumnExportEvent& Event, TGTExportType Type, TColumnIndex Column);
  void FireNodeExport(const TGTNodeExportEvent& Event, TGTExportType Type, PGridNode Node);

  bool RestoresSelection() const;
  // The node's column-0 text as OnGetText gives it, for the restore list.
  QString RestoreText(PGridNode Node, TColumnIndex Column);
  QString FDefaultText = QStringLiteral("Node");
  // Texts of the selected nodes, sorted without regard to case, each once.
  std::optional<QStringList> FPreviouslySelected;
  TCustomStringTreeOptions& StringTreeOptions() const { return static_cast<TCustomStringTreeOptions&>(*FOptions); }

  // The width of the node's main-column text, kept in the node's internal area; 0 until
  // measured. Cleared where the text or its font may have changed.
  std::int32_t CachedTextWidth(PGridNode Node) const;
  void SetCachedTextWidth(PGridNode Node, std::int32_t Width);
  void ClearCachedTextWidths();
  void MainColumnChanged() override;
  void changeEvent(QEvent* event) override;
  // The text measured in the tree's font, after OnPaintText had its say.
  int MeasureInTreeFont(QPainter* Canvas, PGridNode Node, TColumnIndex Column, TGSTTextType TextType,
                        const QString& Text);
  std::uint32_t FInternalDataOffset = 0;
};

// The "HTML Format" clipboard block around a UTF-8 fragment.
QByteArray HtmlClipboardBlock(const QByteArray& fragment);

class TGridStringTree : public TCustomGridStringTree {
 public:
  explicit TGridStringTree(QWidget* parent = nullptr);
  TStringTreeOptions& TreeOptions() { return static_cast<TStringTreeOptions&>(*FOptions); }
};

}  // namespace veltrum::grid
