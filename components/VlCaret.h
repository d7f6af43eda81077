// TVlCaret: the edit's caret. The platform's own caret while width, height and Gray are
// 0/false and there is no bitmap (always, in this program); otherwise a bitmap or a
// sized (solid or grey) caret that the edit paints at its cursor while it has the focus.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace veltrum::components {

class TVlCaret {
 public:
  // An owner is required: EVLException "TVlCaret: cannot be created without a valid Owner".
  explicit TVlCaret(QWidget* owner);
  ~TVlCaret();
  TVlCaret(const TVlCaret&) = delete;
  TVlCaret& operator=(const TVlCaret&) = delete;

  const QImage& Bitmap() const { return FCaretBitmap; }
  // Takes a copy and resets Width, Height and Gray.
  void SetBitmap(const QImage& value);
  int Width() const { return FCaretWidth; }
  void SetWidth(int value);
  int Height() const { return FCaretHeight; }
  void SetHeight(int value);
  bool Gray() const { return FGrayCaret; }
  void SetGray(bool value);
  bool IsDefault() const;
  bool Created() const { return FCaretCreated; }

  void Assign(const TVlCaret& source);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CreateCaret();
  void DestroyCaret();
  // Paints the caret in place of the platform's caret (its rectangle) while it exists.
  void Paint(QPainter& painter, const QRect& platformCaret) const;

  std::function<void()> OnChanged;

 private:
  void Changed();

  QImage FCaretBitmap;
  int FCaretWidth = 0;
  int FCaretHeight = 0;
  bool FGrayCaret = false;
  QWidget* FCaretOwner;
  int FUpdateCount = 0;
  bool FModified = false;
  bool FCaretCreated = false;
};

// TVlMaxPixel: a limit in pixels for an edit's text, measured with the edit's font or
// its own; Length 0 means no limit.
class TVlMaxPixel {
 public:
  int Length() const { return FLength; }
  void SetLength(int value);
  bool UseControlFont() const { return FUseControlFont; }
  void SetUseControlFont(bool value);
  const QFont& Font() const { return FFont; }
  void SetFont(const QFont& value);
  // Cuts characters from the end until the text fits; true when it cut.
  bool Test(QString& text, const QFont& parentFont) const;

  std::function<void()> OnChanged;

 private:
  void Changed();

  bool FUseControlFont = true;
  int FLength = 0;
  QFont FFont;
};

}  // namespace veltrum::components
