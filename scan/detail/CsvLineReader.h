// Streaming reader of the CSV export's lines and fields, for the CSV re-import.
//
// Lines end with LF or CR LF. A line break inside a double-quoted field belongs to the
// field (the export quotes names holding line breaks), so a line is the logical CSV
// record. A quoted field that lost its closing quote would take in every line after it,
// so a field still open ends its line at the first line break after which a row starts
// (a quote before a path's root): no line of a quoted field the export writes starts so,
// since a quote inside a field is doubled. The reader holds one buffer, 128 KiB at
// first, that doubles while one line does not fit, up to the longest line it accepts:
// the export writes a row for every path, and a deep tree's paths run to megabytes. A
// quoted field still open when the input ends or the buffer is at its most is taken as
// malformed, and the line then ends at its first line break; a physical line longer than
// the most is skipped and told (LineTooLong). Whatever the bytes, it neither crashes nor
// grows past that bound. It counts the input's lines as the bytes come in, apart from
// how it splits them, so that an import can check that it read or counted every one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::scan::detail {

class CsvLineReader {
 public:
  static constexpr std::size_t kBufferSize = 0x20000;
  static constexpr std::size_t kMaxLineSize = std::size_t(256) << 20;

  // Fills up to `size` bytes at `data`; returns the count, 0 at the end. Throws on a
  // read error (the import lets that end the scan).
  using Source = std::function<std::size_t(char* data, std::size_t size)>;

  explicit CsvLineReader(Source source, std::size_t bufferSize = kBufferSize,
                         std::size_t maxLineSize = kMaxLineSize);

  // The next line without its line end (and, for the first line, without a UTF-8
  // byte-order mark). False at the end of the input.
  bool NextLine(std::string_view& line);

  // The line NextLine just gave was longer than the most the reader holds: it holds
  // only the line's start, and the rest was skipped.
  bool LineTooLong() const { return tooLong_; }

  // The line NextLine just gave ended in a line break; false for a last line the input
  // ends in (every row the export writes ends in one, so that line was cut short).
  bool LineEnded() const { return ended_; }

  // Bytes of the input consumed so far, line ends included.
  std::uint64_t BytesConsumed() const { return consumed_; }

  // The lines of the input that came in so far (all of it once NextLine gave false): its
  // line breaks, and one more for a last line without one.
  std::uint64_t LinesInInput() const { return lineBreaks_ + (lastByte_ && *lastByte_ != '\n' ? 1 : 0); }

 private:
  // Where a line's bytes end (before its line break) and where the next line begins.
  struct LineBounds {
    std::size_t end;
    std::size_t next;
  };

  bool Fill();
  // Drops what is left of a line too long to hold; false when the input ends first.
  bool SkipRestOfLongLine();
  // The bounds of the line at begin_, refilling as it needs; false when no line is left.
  bool FindLineEnd(LineBounds& bounds);
  LineBounds EndedAtBreak(std::size_t lineBreak);
  std::string_view LineUpTo(std::size_t end);
  void ConsumeTo(std::size_t next);

  Source source_;
  std::size_t maxLineSize_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool firstLine_ = true;
  bool skipToLineEnd_ = false;
  bool tooLong_ = false;
  bool ended_ = false;
  std::uint64_t consumed_ = 0;
  std::uint64_t lineBreaks_ = 0;
  std::optional<char> lastByte_;  // of the input so far; none before the first byte
};

// Reads the fields of one line. A field that begins with a double quote runs to the
// matching closing quote, a doubled quote inside standing for one quote; anything
// between the closing quote and the next separator is dropped. Any other field runs
// to the next separator.
class CsvFieldReader {
 public:
  explicit CsvFieldReader(std::string_view line, char separator = ',')
      : rest_(line), separator_(separator) {}

  bool AtEnd() const { return done_; }

  // The next field, unquoted; empty once the line is used up.
  std::string_view Next();

  // The fields read so far.
  std::size_t Count() const { return count_; }

  // A field read so far broke the quoting the export keeps to: text between a closing
  // quote and the next separator, a quoted field without its closing quote, or a quote
  // inside a field that does not begin with one. Such a line has lost a quote or a line
  // break (two rows run together: "...,32\"/next/row\",...").
  bool Malformed() const { return malformed_; }

 private:
  std::string_view NextQuoted();
  // Moves past the separator that ends the field just read (npos: the line's end).
  void AdvancePast(std::size_t separator);

  std::string_view rest_;
  char separator_;
  bool done_ = false;
  bool malformed_ = false;
  std::size_t count_ = 0;
  std::string unquoted_;
};

// How many rows' columns the text holds: each place where a separator is followed by a
// size, a second size (an allocated size), a date as the export writes it or none, and
// attributes (",10,4096,2021/05/03 12:00:00,32"). A line that is no row, or a field,
// holding one is a row gone astray.
std::size_t CountRowTails(std::string_view text);
// The same in a quoted path's text, its doubled quotes read as one: columns right after
// a quote are a name's own text, since the export wrote that quote doubled and a path
// that lost its closing quote has none there.
std::size_t CountRowTailsInPath(std::string_view path);

// How many rows start in the text: a quote and a path's root ("/", "C:" or "\\\\")
// where no separator comes before it (a column such as ROOT follows one, and no name
// holds "\"/").
// A text that begins at a root without the quote is a row start too (its quote was lost).
std::size_t CountRowStarts(std::string_view text);

// Where the first row starts or its columns begin in the text; npos when nowhere.
std::size_t FirstRowPosition(std::string_view text);

// How many rows a damaged stretch of text held: as many as start or end in it, or as
// many as its CR LFs part (the export ends every row with one; a name rarely holds one),
// at least one, so that a row whose start and columns are both damaged still counts.
// beginsARow: the text is a data line, which begins a row however damaged its start, so
// that a row start after its beginning is a second row (the first line names columns).
std::size_t RowsHeld(std::string_view text, bool beginsARow = true);

// Whether a line or field holds nothing but blanks: an empty line holds nothing to read,
// an empty date (as earlier exports wrote a record without one) is none.
inline bool IsBlankCsvText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The number columns (sizes, attributes, counts), as the export writes them: decimal
// digits that fit 64 bits, blanks around them untested; empty when the text is anything
// else (a sign, a regional form, nothing).
std::optional<std::uint64_t> ParseCsvNumber(std::string_view text);

// The date column as the export writes it: four digits of the year, then two each of
// month, day, hour, minute and second (or none of the time), each part after a
// separator of any non-digits (the user's regional ones: "2021/05/03 12:00:00",
// "2021.05.03 12.00.00"), blanks around it untested. The result is a day count (days
// since 1899-12-30), or false when the text has another form or its parts do not form a
// valid date and time: a digit lost or turned into something else never reads as
// another date.
bool ParseCsvDate(std::string_view text, double& dayCount);

}  // namespace veltrum::scan::detail
