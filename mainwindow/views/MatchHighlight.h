// Marking the parts of a listed name that the search filter matched, and drawing such
// marked text. The markup is the small tag language of DrawFancyText: text with tags
// between an open and a close character ("<B>", "<color $ff3838>", "<12>" ...), a
// doubled open character standing for one literal open character.
//
// Names come from the file system and may hold "<" and ">": HighlightMatch escapes
// every open character of the name before it marks, so no name can set a font, a size
// or a colour. Window-free apart from the painter DrawFancyText draws on.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

#include "scan/Filters.h"

class QPainter;
class QRect;

namespace veltrum::mainwindow {

// The highlight terms of a parsed filter, upper case: from the last AND term to the
// first, each alternative in order; a wildcard pattern gives its pieces between "*"
// (empty ones too, which never match) and nothing at all when it holds a "?";
// comparisons give nothing.
std::vector<std::u16string> HighlightTerms(const scan::TFilters_AND& filters);

// A marked run of a name: 0-based start and length in UTF-16 units.
struct TMarkRange {
  int Start = 0;
  int Length = 0;
  bool operator==(const TMarkRange&) const = default;
};

// Where the terms match the name (case folded as the filter folds it), each term from
// the start and again after each of its matches; matches holding right-to-left letters
// stay unmarked. Overlapping marks are merged; the result is ordered.
std::vector<TMarkRange> HighlightRanges(QStringView name, const std::vector<std::u16string>& terms);

// The name as markup: open characters doubled, each range wrapped in bold and the mark
// colour ("<B><color $ffbe70>" ... "<b><color>" in the dark appearance, $ff3838 in the
// light one).
QString MarkupWithRanges(QStringView name, const std::vector<TMarkRange>& ranges, bool dark);
QString HighlightMatch(QStringView name, const std::vector<std::u16string>& terms, bool dark);
// The name as markup with no marks: only its open characters doubled.
QString EscapeMarkup(QStringView text, QChar open = u'<');

// Letters of the Arabic blocks the marks leave alone.
bool HasRightToLeftChars(QStringView text);
// The keyboard (input method) types right to left.
bool IsKeyboardRightToLeft();

// One piece of text with the font and colour the tags before it left.
struct TFancyRun {
  QString Text;
  QFont Font;
  QColor Color;
};

// Applies one tag to the font and colour. A bare "color" restores startColor.
void ApplyFancyTag(QStringView tag, QFont& font, QColor& color, const QColor& startColor);

// The runs of marked text, as DrawFancyText draws them.
std::vector<TFancyRun> ParseFancyText(QStringView text, const QFont& font, const QColor& color, QChar open = u'<',
                                      QChar close = u'>');

// Draws the marked text into rect run by run with the flags (Qt::Alignment and
// Qt::TextFlag values), each run right of the one before; the run that reaches the
// rectangle's right edge ends in an ellipsis and the runs after it are not drawn. The
// painter keeps the last drawn run's font and pen.
void DrawFancyText(QPainter& painter, QStringView text, const QRect& rect, int flags, bool transparent,
                   QChar open = u'<', QChar close = u'>');

// Per character of a search text: whether the search box draws it in the condition
// colour (comparisons written without a blank after the operator; nothing inside
// double quotes changes the colour; a blank ends the colour).
std::vector<bool> ConditionColorMask(QStringView text);

}  // namespace veltrum::mainwindow
