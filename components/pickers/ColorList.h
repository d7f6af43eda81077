// TcpColorList: a list of named colours; each item shows a swatch and the name in bold,
// and the hint over an item shows the name or a formatted description of the colour.
// The colours live in Colors beside the list's item texts; the operations below keep the
// two in step. Indices outside the array are refused with EcpColorListError, negative
// ones included.
#pragma once

#include <QListWidget>
#include <functional>
#include <vector>

#include "components/pickers/ColorConversions.h"
#include "platform/toolkit/ParentFlags.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::components {

class EcpColorListError : public storage::EVLException {
 public:
  using storage::EVLException::EVLException;
};

struct TcpColor {
  QString name;
  TColor value = 0;
};

class TcpColorList : public QListWidget {
 public:
  using TDrawCaptionEvent =
      std::function<void(QObject* Sender, int AIndex, QFont& AFont, QString& AText, bool Selected)>;
  using TGetHintEvent = std::function<void(int AIndex, QString& AHint, bool& Handled)>;

  explicit TcpColorList(QWidget* parent = nullptr);

  std::vector<TcpColor> Colors;

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  // The show-hint flag, taken from the parent until set (platform/toolkit/ParentFlags.h).
  bool ShowHint() const { return toolkit::ShowHint(*this); }
  void SetShowHint(bool value) { toolkit::SetShowHint(*this, value); }
  // The list takes a height that shows whole items only (at least one), cutting what
  // its place would show of a last item.
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value);

  // Rebuilds the item texts from Colors (clear), or renames the items in place; a list
  // with fewer items than colours is rebuilt whole.
  void UpdateColors(bool clear);
  void AddColor(const QString& name, TColor value, bool refresh = true);
  void ClearColors();
  int ColorCount() const { return static_cast<int>(Colors.size()); }
  void DeleteColor(int index, bool refresh = true);
  void DeleteColorByName(const QString& name, bool all);
  void DeleteColorByValue(TColor value, bool all);
  // An index outside the array (an empty array included) raises.
  void InsertColor(int index, const QString& name, TColor value);

  // The hint for the item at index, as the hint event decides it.
  QString HintText(int index) const;
  // Draws item index into rect; nothing while Colors is empty.
  void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);

  TDrawCaptionEvent OnDrawCaption;
  TGetHintEvent OnGetHint;

 protected:
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void CheckIndex(int index) const;
  void ApplyIntegralHeight();

  int FItemHeight = 48;
  bool FIntegralHeight = true;
  int mx = -1;
  int my = -1;
};

}  // namespace veltrum::components
