#include "mainwindow/views/MatchHighlight.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <utility>

#include "mainwindow/views/ViewPainting.h"
#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {
namespace {

std::u16string_view View(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

void AddPieces(const scan::TFilterItem& item, std::vector<std::u16string>& terms) {
  const std::u16string_view text = item.Text();
  if (!item.wildcards) {
    terms.emplace_back(text);
    return;
  }
  if (text.find(u'?') != std::u16string_view::npos) return;
  std::size_t from = 0;
  for (std::size_t star = text.find(u'*'); star != std::u16string_view::npos; star = text.find(u'*', from)) {
    terms.emplace_back(text.substr(from, star - from));
    from = star + 1;
  }
  terms.emplace_back(text.substr(from));
}

std::vector<TMarkRange> Merged(std::vector<TMarkRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const TMarkRange& a, const TMarkRange& b) { return a.Start < b.Start; });
  std::vector<TMarkRange> merged;
  for (const TMarkRange& range : ranges) {
    if (!merged.empty() && range.Start <= merged.back().Start + merged.back().Length) {
      TMarkRange& last = merged.back();
      last.Length = std::max(last.Start + last.Length, range.Start + range.Length) - last.Start;
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

void AppendEscaped(QString& out, QStringView text, QChar open) {
  for (const QChar c : text) {
    out += c;
    if (c == open) out += open;
  }
}

struct TNamedColor {
  const char* Name;
  toolkit::TColor Value;
};
constexpr std::array<TNamedColor, 18> kTagColors{{{"black", 0x000000},
                                                  {"maroon", 0x000080},
                                                  {"green", 0x008000},
                                                  {"olive", 0x008080},
                                                  {"navy", 0x800000},
                                                  {"purple", 0x800080},
                                                  {"teal", 0x808000},
                                                  {"gray", 0x808080},
                                                  {"silver", 0xC0C0C0},
                                                  {"red", 0x0000FF},
                                                  {"lime", 0x00FF00},
                                                  {"yellow", 0x00FFFF},
                                                  {"blue", 0xFF0000},
                                                  {"fuchsia", 0xFF00FF},
                                                  {"aqua", 0xFFFF00},
                                                  {"ltgray", 0xC0C0C0},
                                                  {"dkgray", 0x808080},
                                                  {"white", 0xFFFFFF}}};

// "color" with an argument: decimal, or hexadecimal after "$"; 0 when unreadable.
toolkit::TColor TagColorNumber(QStringView argument) {
  bool ok = false;
  const QStringView trimmed = argument.trimmed();
  const qulonglong value =
      trimmed.startsWith(u'$') ? trimmed.mid(1).toULongLong(&ok, 16) : trimmed.toULongLong(&ok, 10);
  return ok ? static_cast<toolkit::TColor>(value & 0xFFFFFFFFu) : 0;
}

bool IsOperator(QChar c) { return c == u'!' || c == u'<' || c == u'=' || c == u'>'; }

// Whether a condition starts at index i (the three rules of the search box).
bool ConditionStartsAt(QStringView text, qsizetype i) {
  const qsizetype n = text.size();
  if (i < n - 1 && IsOperator(text[i]) && text[i + 1] != u' ') return true;
  if (i < n - 8) {
    const QStringView word = text.mid(i, 7);
    const bool lengthWord = word.compare(u"PATHLEN", Qt::CaseInsensitive) == 0 ||
                            word.compare(u"NAMELEN", Qt::CaseInsensitive) == 0;
    if (lengthWord && IsOperator(text[i + 7]) && text[i + 8] != u' ') return true;
  }
  if (i < n - 2) {
    const QChar c = text[i];
    const bool sizeLetter = c == u'A' || c == u'a' || c == u'S' || c == u's';
    if (sizeLetter && IsOperator(text[i + 1]) && text[i + 2] != u' ') return true;
  }
  return false;
}

}  // namespace

std::vector<std::u16string> HighlightTerms(const scan::TFilters_AND& filters) {
  std::vector<std::u16string> terms;
  for (auto term = filters.rbegin(); term != filters.rend(); ++term) {
    for (const scan::TFilterItem& item : *term) {
      if (item.filtertext) AddPieces(item, terms);
    }
  }
  return terms;
}

std::vector<TMarkRange> HighlightRanges(QStringView name, const std::vector<std::u16string>& terms) {
  std::vector<TMarkRange> ranges;
  const std::u16string_view text = View(name);
  for (const std::u16string& term : terms) {
    if (term.empty()) continue;
    for (std::size_t from = 1;;) {
      const std::size_t found = scan::PosUpcase(term, text, from);
      if (found == 0) break;
      const int start = static_cast<int>(found - 1), length = static_cast<int>(term.size());
      if (!HasRightToLeftChars(name.mid(start, length))) ranges.push_back({start, length});
      from = found + term.size();
    }
  }
  return Merged(std::move(ranges));
}

QString MarkupWithRanges(QStringView name, const std::vector<TMarkRange>& ranges, bool dark) {
  const QString open = dark ? QStringLiteral("<B><color $ffbe70>") : QStringLiteral("<B><color $ff3838>");
  const QString close = QStringLiteral("<b><color>");
  QString out;
  out.reserve(name.size() + static_cast<qsizetype>(ranges.size()) * 28 + 8);
  qsizetype at = 0;
  for (const TMarkRange& range : ranges) {
    AppendEscaped(out, name.mid(at, range.Start - at), u'<');
    out += open;
    AppendEscaped(out, name.mid(range.Start, range.Length), u'<');
    out += close;
    at = range.Start + range.Length;
  }
  AppendEscaped(out, name.mid(at), u'<');
  return out;
}

QString HighlightMatch(QStringView name, const std::vector<std::u16string>& terms, bool dark) {
  return MarkupWithRanges(name, HighlightRanges(name, terms), dark);
}

QString EscapeMarkup(QStringView text, QChar open) {
  QString out;
  out.reserve(text.size() + 4);
  AppendEscaped(out, text, open);
  return out;
}

bool HasRightToLeftChars(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0xFB50 && u <= 0xFC3F) ||
        (u >= 0xFE70 && u <= 0xFEFC))
      return true;
  }
  return false;
}

bool IsKeyboardRightToLeft() {
  const QInputMethod* method = QGuiApplication::inputMethod();
  return method != nullptr && method->inputDirection() == Qt::RightToLeft;
}

void ApplyFancyTag(QStringView tag, QFont& font, QColor& color, const QColor& startColor) {
  if (tag == u"B" || tag == u"b") return font.setBold(tag == u"B");
  if (tag == u"I" || tag == u"i") return font.setItalic(tag == u"I");
  if (tag == u"U" || tag == u"u") return font.setUnderline(tag == u"U");
  for (const TNamedColor& named : kTagColors) {
    if (tag.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0) {
      color = toolkit::ToQColor(named.Value);
      return;
    }
  }
  const qsizetype blank = tag.indexOf(u' ');
  const QStringView word = blank < 0 ? tag : tag.left(blank).trimmed();
  const QStringView argument = blank < 0 ? QStringView() : tag.mid(blank + 1);
  if (word.compare(u"font", Qt::CaseInsensitive) == 0) return font.setFamily(argument.toString());
  if (word.compare(u"color", Qt::CaseInsensitive) == 0) {
    color = argument.isEmpty() ? startColor : toolkit::ToQColor(TagColorNumber(argument));
    return;
  }
  bool isNumber = false;
  const uint points = tag.toUInt(&isNumber);
  // A point size of 0 cannot be set; the tag is ignored like any other unknown one.
  if (isNumber && points > 0) font.setPointSize(static_cast<int>(std::min<uint>(points, 1 << 16)));
}

std::vector<TFancyRun> ParseFancyText(QStringView text, const QFont& font, const QColor& color, QChar open,
                                      QChar close) {
  std::vector<TFancyRun> runs;
  QFont current = font;
  QColor currentColor = color;
  QString segment;
  const auto flush = [&] {
    if (!segment.isEmpty()) runs.push_back({std::exchange(segment, QString()), current, currentColor});
  };
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c != open) {
      segment += c;
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == open) {
      segment += open;
      i += 2;
    } else if (const qsizetype end = text.indexOf(close, i + 1); end >= 0) {
      flush();
      ApplyFancyTag(text.mid(i + 1, end - i - 1), current, currentColor, color);
      i = end + 1;
    } else {
      segment += c;
      ++i;
    }
  }
  flush();
  return runs;
}

void DrawFancyText(QPainter& painter, QStringView text, const QRect& rect, int flags, bool transparent, QChar open,
                   QChar close) {
  if (transparent) painter.setBackgroundMode(Qt::TransparentMode);
  int x = 0;
  for (const TFancyRun& run : ParseFancyText(text, painter.font(), painter.pen().color(), open, close)) {
    painter.setFont(run.Font);
    painter.setPen(run.Color);
    const QFontMetrics metrics(run.Font);
    const int width = metrics.horizontalAdvance(run.Text);
    const QRect target(QPoint(rect.left() + x, rect.top()), rect.bottomRight());
    if (target.left() > target.right()) return;
    // The run that reaches the edge ends in an ellipsis; nothing follows it.
    if (width > target.width()) {
      painter.drawText(target, flags, ElidedToWidth(metrics, run.Text, target.width()));
      return;
    }
    painter.drawText(target, flags, run.Text);
    x += width;
  }
}

std::vector<bool> ConditionColorMask(QStringView text) {
  std::vector<bool> mask(static_cast<std::size_t>(text.size()), false);
  bool quoted = false, condition = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') quoted = !quoted;
    if (!quoted) {
      if (ConditionStartsAt(text, i)) {
        condition = true;
      } else if (text[i] == u' ') {
        condition = false;
      }
    }
    mask[static_cast<std::size_t>(i)] = condition;
  }
  return mask;
}

}  // namespace veltrum::mainwindow
