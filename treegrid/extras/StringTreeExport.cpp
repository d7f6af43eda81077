// Content export of the string tree: separated text, an HTML table, an RTF table and
// the clipboard blocks built from them ("HTML Format" wrapped with its byte offsets).
// Texts come from other programs' names and users: HTML output escapes & < >.
#include "treegrid/extras/StringTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QLocale>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace veltrum::grid {

std::vector<PGridNode> TCustomGridStringTree::SourceNodes(TGSTTextSourceType Source) {
  using Step = PGridNode (TBaseGridTree::*)(PGridNode, bool);
  std::vector<PGridNode> nodes;
  auto collect = [&](PGridNode first, auto next) {
    for (PGridNode node = first; node && !OperationCanceled(); node = next(node)) nodes.push_back(node);
  };
  auto stepper = [this](Step step) { return [this, step](PGridNode n) { return (this->*step)(n, false); }; };
  switch (Source) {
    case tstInitialized:
      collect(GetFirstInitialized(), [this](PGridNode n) { return GetNextInitialized(n); });
      break;
    case tstSelected:
      collect(GetFirstSelected(), stepper(&TBaseGridTree::GetNextSelected));
      break;
    case tstCutCopySet:
      collect(GetFirstCutCopy(), stepper(&TBaseGridTree::GetNextCutCopy));
      break;
    case tstVisible:
      collect(GetFirstVisible(nullptr, true), [this](PGridNode n) { return GetNextVisible(n, true); });
      break;
    case tstChecked:
      collect(GetFirst(), stepper(&TBaseGridTree::GetNext));
      std::erase_if(nodes, [](PGridNode n) { return n->CheckState != csCheckedNormal; });
      break;
    case tstAll:
      collect(GetFirst(), stepper(&TBaseGridTree::GetNext));
      break;
  }
  return nodes;
}

bool TCustomGridStringTree::PassesExportFilter(PGridNode Node) const {
  switch (FOptions->ExportMode) {
    case emChecked: return Node->CheckState == csCheckedNormal;
    case emUnchecked: return Node->CheckState == csUncheckedNormal;
    case emVisibleDueToExpansion: return Node->Parent->Has(vsExpanded);
    case emSelected: return Node->Has(vsSelected);
    case emAll: break;
  }
  return true;
}

std::vector<TColumnIndex> TCustomGridStringTree::ExportColumns() const {
  if (!Header().UseColumns()) return {NoColumn};
  std::vector<TColumnIndex> columns;
  const TGridTreeColumns& all = Header().Columns();
  for (TColumnIndex c = all.GetFirstVisibleColumn(); c > NoColumn; c = all.GetNextVisibleColumn(c))
    columns.push_back(c);
  return columns;
}

namespace {

// The operation bracket of an export: closed also when an event raises.
class ExportOperation {
 public:
  ExportOperation(std::function<void()> end) : end_(std::move(end)) {}
  ~ExportOperation() { end_(); }
  ExportOperation(const ExportOperation&) = delete;
  ExportOperation& operator=(const ExportOperation&) = delete;

 private:
  std::function<void()> end_;
};

// A separated value: quoted, with inner quotes doubled, when it holds the separator,
// a quote or a line break, so that a reader splits it back into the same fields.
QString SeparatedValue(const QString& value, const QString& separator) {
  const bool quote = (!separator.isEmpty() && value.contains(separator)) || value.contains(QLatin1Char('"')) ||
                     value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
  if (!quote) return value;
  QString inner = value;
  inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString HtmlEscaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1String("&quot;"), "\""); }

QString HtmlColor(const QColor& color) {
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString HtmlFontStyle(const QFont& font, const QColor& color) {
  QString out = QStringLiteral("font-family: '%1'; ").arg(font.family());
  if (font.pointSize() > 0)
    out += QStringLiteral("font-size: %1pt; ").arg(font.pointSize());
  else
    out += QStringLiteral("font-size: %1px; ").arg(font.pixelSize());
  out += QStringLiteral("font-style: %1; ").arg(font.italic() ? "italic" : "normal");
  out += QStringLiteral("font-weight: %1; ").arg(font.bold() ? "bold" : "normal");
  out += QStringLiteral("text-decoration: %1; ").arg(font.underline() ? "underline" : "none");
  return out + QStringLiteral("color: ") + HtmlColor(color) + QLatin1Char(';');
}

const char* HtmlAlign(TAlignment alignment) {
  return alignment == taRightJustify ? " align=right" : alignment == taCenter ? " align=center" : " align=left";
}

}  // namespace

namespace detail {

// The canvas OnPaintText may restyle a cell's text on: reset to the tree's font before
// each cell, so a changed font or colour shows the handler's choice for that cell.
class TExportCanvas {
 public:
  TExportCanvas() : image_(1, 1, QImage::Format_ARGB32), painter_(&image_) {}
  // Fires OnPaintText for the cell; true when the handler changed the font or colour.
  bool Prepare(TCustomGridStringTree& tree, PGridNode node, TColumnIndex column, const QColor& textColor) {
    painter_.setFont(tree.font());
    painter_.setPen(textColor);
    tree.FirePaintText(node, painter_, column, ttNormal);
    return painter_.font() != tree.font() || painter_.pen().color() != textColor;
  }
  void PrepareStatic(TCustomGridStringTree& tree, PGridNode node, TColumnIndex column) {
    tree.FirePaintText(node, painter_, column, ttStatic);
  }
  QFont Font() const { return painter_.font(); }
  QColor Color() const { return painter_.pen().color(); }

 private:
  QImage image_;
  QPainter painter_;
};

}  // namespace detail

void TCustomGridStringTree::FireExport(const TGTExportEvent& Event, TGTExportType Type) {
  if (Event) Event(this, Type);
}

void TCustomGridStringTree::FireColumnExport(const TGTColumnExportEvent& Event, TGTExportType Type,
                                             TColumnIndex Column) {
  if (Event) Event(this, Type, Column);
}

void TCustomGridStringTree::FireNodeExport(const TGTNodeExportEvent& Event, TGTExportType Type, PGridNode Node) {
  if (Event) Event(this, Type, Node);
}

QString TCustomGridStringTree::ContentToText(TGSTTextSourceType Source, const QString& Separator) {
  StartOperation(okExport);
  ExportOperation bracket([this] { EndOperation(okExport); });
  const std::vector<PGridNode> nodes = SourceNodes(Source);
  std::uint32_t maxLevel = 0;
  for (PGridNode node : nodes) maxLevel = std::max(maxLevel, GetNodeLevel(node));
  const QString pad = Separator.repeated(maxLevel);
  const QLatin1String newLine("\r\n");
  QString out;
  if (!Header().UseColumns()) {
    for (PGridNode node : nodes) {
      if (OperationCanceled()) break;
      out += Separator.repeated(GetNodeLevel(node)) + CellText(node, NoColumn, etText) + newLine;
    }
    return out;
  }
  const std::vector<TColumnIndex> columns = ExportColumns();
  const TColumnIndex mainColumn = Header().MainColumn();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    out += Header().Columns()[columns[i]].Text();
    if (i + 1 < columns.size()) out += (columns[i] == mainColumn ? pad : QString()) + Separator;
  }
  out += newLine;
  for (PGridNode node : nodes) {
    if (OperationCanceled()) break;
    const qsizetype level = GetNodeLevel(node);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const bool isMain = columns[i] == mainColumn;
      if (isMain) out += pad.left(level * Separator.size());
      QString staticText;
      QString value = CellText(node, columns[i], etText, &staticText);
      if ((StringOptions() & toShowStaticText) && !staticText.isEmpty()) value += QLatin1Char(' ') + staticText;
      out += SeparatedValue(value, Separator);
      if (isMain) out += pad.left((maxLevel - level) * Separator.size());
      if (i + 1 < columns.size()) out += Separator;
    }
    out += newLine;
  }
  return out;
}

QString TCustomGridStringTree::HtmlHead(const QString& Caption, const QString& Padding) {
  const QLatin1String newLine("\r\n");
  QString attributes = QStringLiteral(" ");
  if (!Caption.isEmpty()) attributes += QStringLiteral("caption=\"") + HtmlEscaped(Caption) + QLatin1Char('"');
  if (FBorderStyle != bsNone) attributes += QStringLiteral(" border=\"%1\" frame=box").arg(FBorderWidth + 1);
  const QString line = FLineStyle == lsSolid ? QStringLiteral("solid;") : QStringLiteral("dotted;");
  const QColor textColor = palette().color(QPalette::WindowText);

  QString out = QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  out += QStringLiteral("<style type=\"text/css\">") + newLine;
  out += QStringLiteral(".default{") + HtmlFontStyle(font(), textColor) + QLatin1Char('}') + newLine;
  out += QStringLiteral(".header{") + HtmlFontStyle(Header().Font(), textColor) + QLatin1Char('}') + newLine;
  const bool horz = Has(toShowHorzGridLines);
  if (horz)
    out += QStringLiteral(".noborder{ border-bottom:1px; border-left: 0px; border-right: 0px; border-top: 1px;"
                          "border-style:") + line;
  else
    out += QStringLiteral(".noborder{border-style: none;");
  out += Padding + QLatin1Char('}') + newLine;
  out += QStringLiteral(".normalborder {vertical-align: top; ");
  out += Has(toShowVertGridLines) ? QStringLiteral("border-right: 1px; border-left: 1px; ")
                                  : QStringLiteral("border-right: none; border-left:none; ");
  out += horz ? QStringLiteral("border-top: 1px; border-bottom: 1px; ")
              : QStringLiteral("border-top:none; border-bottom: none;");
  out += QStringLiteral("border-width: thin; border-style: ") + line + Padding + QLatin1Char('}');
  out += QStringLiteral("</style>") + newLine;
  out += QStringLiteral("<table class=\"default\" style=\"border-collapse: collapse;\" bgcolor=") +
         HtmlColor(ToColor(FColor)) + attributes + QStringLiteral(" cellspacing=\"0\">") + newLine;
  return out;
}

QString TCustomGridStringTree::HtmlHeaderRow(const std::vector<TColumnIndex>& Columns, std::uint32_t MaxLevel,
                                             const QString& Padding) {
  FireExport(OnBeforeHeaderExport, etHTML);
  QString out = QStringLiteral("<tr class=\"header\" style=\"") + Padding + QStringLiteral("\">\r\n");
  for (TColumnIndex c : Columns) {
    FireColumnExport(OnBeforeColumnExport, etHTML, c);
    const TGridTreeColumn& column = Header().Columns()[c];
    out += QStringLiteral("<th height=\"%1px\"").arg(Header().Height());
    TAlignment alignment = column.CaptionAlignment();
    if (column.BiDiMode() != bdLeftToRight) {
      alignment = MirroredAlignment(alignment);
      out += QStringLiteral(" dir=\"rtl\"");
    }
    out += QLatin1String(HtmlAlign(alignment));
    if (MaxLevel > 0 && c == Header().MainColumn()) out += QStringLiteral(" colspan=\"%1\"").arg(MaxLevel + 1);
    out += QStringLiteral(" bgcolor=") + HtmlColor(ToColor(toolkit::clBtnFace));
    out += QStringLiteral(" width=\"%1px\">").arg(column.Width());
    out += HtmlEscaped(column.Text()) + QStringLiteral("</th>");
    FireColumnExport(OnAfterColumnExport, etHTML, c);
  }
  out += QStringLiteral("</tr>\r\n");
  FireExport(OnAfterHeaderExport, etHTML);
  return out;
}

QString TCustomGridStringTree::HtmlNodeRow(PGridNode Node, const std::vector<TColumnIndex>& Columns,
                                           std::uint32_t MaxLevel, detail::TExportCanvas& Canvas,
                                           const QColor& TextColor) {
  FireNodeExport(OnBeforeNodeExport, etHTML, Node);
  const std::uint32_t level = GetNodeLevel(Node);
  const std::uint32_t height = Node->NodeHeight;
  QString out = QStringLiteral(" <tr class=\"default\">\r\n");
  for (TColumnIndex c : Columns) {
    const TGridTreeColumn* column = c > NoColumn ? &Header().Columns()[c] : nullptr;
    const bool parentColor = !column || (column->Options() & coParentColor);
    const bool restyled = Canvas.Prepare(*this, Node, c, TextColor);
    const bool isMain = c == Header().MainColumn();
    if (isMain || !column) {
      for (std::uint32_t i = 0; i < level; ++i) {
        if (parentColor)
          out += i == 0 ? QStringLiteral(" <td height=\"%1px\" class=\"normalborder\">&nbsp;</td>").arg(height)
                        : QStringLiteral(" <td>&nbsp;</td>");
        else
          out += QStringLiteral("<td class=\"noborder\" width=\"%1\" height=\"%2px\" bgcolor=%3>&nbsp;</td>")
                     .arg(FIndent)
                     .arg(height)
                     .arg(HtmlColor(ToColor(column->Color())));
      }
    }
    if (restyled)
      out += QStringLiteral(" <td class=\"normalborder\"  style=\"") + HtmlFontStyle(Canvas.Font(), Canvas.Color()) +
             QStringLiteral("\" height=\"%1px\"").arg(height);
    else
      out += QStringLiteral(" <td class=\"normalborder\"  height=\"%1px\"").arg(height);
    TAlignment alignment = column ? column->Alignment() : FAlignment;
    if ((column ? column->BiDiMode() : FBiDiMode) != bdLeftToRight) {
      alignment = MirroredAlignment(alignment);
      out += QStringLiteral(" dir=\"rtl\"");
    }
    out += QLatin1String(HtmlAlign(alignment));
    if (MaxLevel > 0 && isMain && level < MaxLevel) out += QStringLiteral(" colspan=\"%1\"").arg(MaxLevel - level + 1);
    if (column && !parentColor) out += QStringLiteral(" bgcolor=") + HtmlColor(ToColor(column->Color()));
    QString staticText;
    out += QLatin1Char('>') + HtmlEscaped(CellText(Node, c, etHTML, &staticText));
    if ((StringOptions() & toShowStaticText) && !staticText.isEmpty())
      out += QLatin1Char(' ') + HtmlEscaped(staticText);
    out += QStringLiteral("</td>");
  }
  FireNodeExport(OnAfterNodeExport, etHTML, Node);
  return out + QStringLiteral(" </tr>\r\n");
}

QString TCustomGridStringTree::ContentToHTML(TGSTTextSourceType Source, const QString& Caption) {
  StartOperation(okExport);
  ExportOperation bracket([this] { EndOperation(okExport); });
  const QString padding = QStringLiteral("padding-left: %1px; padding-right: %1px;").arg(FMargin);
  QString out = HtmlHead(Caption, padding);
  std::vector<PGridNode> nodes = SourceNodes(Source);
  std::erase_if(nodes, [this](PGridNode n) { return !PassesExportFilter(n); });
  std::uint32_t maxLevel = 0;
  for (PGridNode node : nodes) maxLevel = std::max(maxLevel, GetNodeLevel(node));
  const std::vector<TColumnIndex> columns = ExportColumns();
  if (Header().UseColumns()) out += HtmlHeaderRow(columns, maxLevel, padding);
  detail::TExportCanvas canvas;
  const QColor textColor = palette().color(QPalette::WindowText);
  for (PGridNode node : nodes) {
    if (OperationCanceled()) break;
    out += HtmlNodeRow(node, columns, maxLevel, canvas, textColor);
  }
  return out + QStringLiteral("</table>");
}

namespace {

// The RTF writer's font and colour tables and its current font, colour and size.
struct RtfState {
  QStringList fonts;
  std::vector<QColor> colors;
  int font = -1;
  int color = -1;
  int size = -1;
  QByteArray body;

  void AppendText(const QString& text, const QFont& f, const QColor& c) {
    if (text.isEmpty()) return;
    if (f.underline()) body += "\\ul";
    if (f.italic()) body += "\\i";
    if (f.bold()) body += "\\b";
    int fontIndex = static_cast<int>(fonts.indexOf(f.family()));
    if (fontIndex < 0) {
      fonts << f.family();
      fontIndex = static_cast<int>(fonts.size() - 1);
    }
    if (fontIndex != font) body += "\\f" + QByteArray::number(font = fontIndex);
    auto found = std::find(colors.begin(), colors.end(), c);
    int colorIndex = static_cast<int>(found - colors.begin());
    if (found == colors.end()) colors.push_back(c);
    if (colorIndex != color) body += "\\cf" + QByteArray::number((color = colorIndex) + 1);
    const int points = f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
    if (points != size) body += "\\fs" + QByteArray::number(2 * (size = points));
    body += ' ';
    for (QChar unit : text) {
      if (unit == QLatin1Char('\n'))
        body += "{\\par}";
      else if (unit != QLatin1Char('\r'))
        body += "\\u" + QByteArray::number(static_cast<std::int16_t>(unit.unicode())) + "\\'3f";
    }
    if (f.underline()) body += "\\ul0";
    if (f.italic()) body += "\\i0";
    if (f.bold()) body += "\\b0";
  }
};

QByteArray RtfAlign(TAlignment alignment, bool withLeft) {
  if (alignment == taRightJustify) return "\\qr";
  if (alignment == taCenter) return "\\qc";
  return withLeft ? "\\ql" : "";
}

}  // namespace

QByteArray TCustomGridStringTree::ContentToRTF(TGSTTextSourceType Source) {
  StartOperation(okExport);
  ExportOperation bracket([this] { EndOperation(okExport); });
  RtfState rtf;
  const QColor textColor = palette().color(QPalette::WindowText);
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  auto twips = [dpi](int pixels) { return QByteArray::number(static_cast<qint64>(std::nearbyint(pixels * 1440 / dpi))); };
  rtf.body = "\\uc1\\trowd\\trgaph70";
  const bool useColumns = Header().UseColumns();
  const std::vector<TColumnIndex> columns = ExportColumns();
  if (useColumns) {
    int sum = 0;
    for (TColumnIndex c : columns) rtf.body += "\\cellx" + twips(sum += Header().Columns()[c].Width());
  } else {
    rtf.body += "\\cellx" + twips(viewport()->width());
  }
  if (useColumns) {
    FireExport(OnBeforeHeaderExport, etRTF);
    rtf.body += "\\pard\\intbl";
    for (TColumnIndex c : columns) {
      FireColumnExport(OnBeforeColumnExport, etRTF, c);
      const TGridTreeColumn& column = Header().Columns()[c];
      TAlignment alignment = column.CaptionAlignment();
      if (column.BiDiMode() != bdLeftToRight) alignment = MirroredAlignment(alignment);
      rtf.body += RtfAlign(alignment, true);
      rtf.AppendText(column.Text(), Header().Font(), textColor);
      rtf.body += "\\cell";
      FireColumnExport(OnAfterColumnExport, etRTF, c);
    }
    rtf.body += "\\row";
    FireExport(OnAfterHeaderExport, etRTF);
  }
  detail::TExportCanvas canvas;
  std::vector<PGridNode> nodes = SourceNodes(Source);
  std::erase_if(nodes, [this](PGridNode n) { return !PassesExportFilter(n); });
  const TColumnIndex mainColumn = Header().MainColumn();
  for (PGridNode node : nodes) {
    if (OperationCanceled()) break;
    FireNodeExport(OnBeforeNodeExport, etRTF, node);
    for (TColumnIndex c : columns) {
      const TGridTreeColumn* column = c > NoColumn ? &Header().Columns()[c] : nullptr;
      QString staticText;
      const QString text = CellText(node, c, etRTF, &staticText);
      rtf.body += "\\pard\\intbl";
      TAlignment alignment = column ? column->Alignment() : FAlignment;
      if ((column ? column->BiDiMode() : FBiDiMode) != bdLeftToRight) alignment = MirroredAlignment(alignment);
      rtf.body += RtfAlign(alignment, false);
      if (c == mainColumn) {
        const std::uint32_t level = GetNodeLevel(node);
        if (level >= 1) rtf.body += QByteArray("\\tab").repeated(level) + ' ';
      }
      canvas.Prepare(*this, node, c, textColor);
      rtf.AppendText(text, canvas.Font(), canvas.Color());
      if ((StringOptions() & toShowStaticText) && !staticText.isEmpty()) {
        canvas.PrepareStatic(*this, node, c);
        rtf.AppendText(QLatin1Char(' ') + staticText, canvas.Font(), canvas.Color());
      }
      rtf.body += "\\cell";
    }
    rtf.body += "\\row\r\n";
    FireNodeExport(OnAfterNodeExport, etRTF, node);
  }
  rtf.body += "\\pard\\par";

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
  for (int i = 0; i < rtf.fonts.size(); ++i) out += "{\\f" + QByteArray::number(i) + ' ' + rtf.fonts[i].toUtf8() + ";}";
  out += "}{\\colortbl;";
  for (const QColor& c : rtf.colors)
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  out += '}';
  out += QLocale::system().measurementSystem() == QLocale::MetricSystem ? "\\paperw16840\\paperh11907"
                                                                        : "\\paperw15840\\paperh12240";
  out += "\\margl720\\margr720\\margt720\\margb720";
  return out + rtf.body + '}';
}

// The clipboard wrapper of an HTML fragment: fixed-width offsets to the document and
// the fragment, in bytes.
QByteArray HtmlClipboardBlock(const QByteArray& fragment) {
  const qsizetype n = fragment.size();
  auto offset = [](const char* name, qsizetype value) {
    return QByteArray(name) + QByteArray::number(value).rightJustified(8, '0') + "\r\n";
  };
  QByteArray out = "Version:1.0\r\n";
  out += offset("StartHTML:", 97);
  out += offset("EndHTML:", n + 301);
  out += offset("StartFragment:", 269);
  out += offset("EndFragment:", n + 269);
  out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
  out += "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body><!--StartFragment-->";
  return out + fragment + "<!--EndFragment--></body></html>";
}

QByteArray TCustomGridStringTree::ContentToClipboard(std::uint16_t Format, TGSTTextSourceType Source) {
  const TTreeGlobals& globals = TreeGlobals();
  QByteArray block;
  if (Format == 1) {
    block = ContentToText(Source, QStringLiteral("\t")).toUtf8();
  } else if (Format == 13) {
    const QString text = ContentToText(Source, QStringLiteral("\t"));
    block = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return block + QByteArray(2, '\0');
  } else if (Format != 0 && Format == globals.CsvTextFormat) {
    // The list separator: a semicolon where the decimal separator is a comma.
    const bool decimalComma = QLocale::system().decimalPoint() == QLatin1String(",");
    block = ContentToText(Source, decimalComma ? QStringLiteral(";") : QStringLiteral(",")).toUtf8();
  } else if (Format != 0 && (Format == globals.RichTextFormat || Format == globals.RichTextNoObjectsFormat)) {
    block = ContentToRTF(Source);
  } else if (Format != 0 && Format == globals.HtmlTextFormat) {
    block = HtmlClipboardBlock(ContentToHTML(Source).toUtf8());
  } else {
    return {};
  }
  return block + '\0';
}

void TCustomGridStringTree::ContentToCustom(TGSTTextSourceType Source) {
  StartOperation(okExport);
  ExportOperation bracket([this] { EndOperation(okExport); });
  FireExport(OnBeforeTreeExport, etCustom);
  if (Header().UseColumns() && (Header().Options() & hoVisible)) {
    FireExport(OnBeforeHeaderExport, etCustom);
    for (TColumnIndex column : ExportColumns()) {
      FireColumnExport(OnBeforeColumnExport, etCustom, column);
      FireColumnExport(OnColumnExport, etCustom, column);
      FireColumnExport(OnAfterColumnExport, etCustom, column);
    }
    FireExport(OnAfterHeaderExport, etCustom);
  }
  for (PGridNode node : SourceNodes(Source)) {
    if (OperationCanceled()) break;
    if (!PassesExportFilter(node)) continue;
    FireNodeExport(OnBeforeNodeExport, etCustom, node);
    FireNodeExport(OnNodeExport, etCustom, node);
    FireNodeExport(OnAfterNodeExport, etCustom, node);
  }
  FireExport(OnAfterTreeExport, etCustom);
}

}  // namespace veltrum::grid
