#include "ProgramTrees.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace veltrum::grid::testing {

const std::vector<DesignedColumn>& ProgramColumns(ProgramLayout layout) {
  static const std::vector<DesignedColumn> folderTree = {
      {"Folder", 0, 227, false},  {"% of Parent", 1, 81, true}, {"Size", 2, 90, true},
      {"Files", 5, 70, true},     {"Modified", 7, 140, false},  {"Attributes", 8, 70, false},
      {"Folders", 6, 60, true},   {"Items", 4, 60, true},       {"Allocated", 3, 90, true}};
  static const std::vector<DesignedColumn> fileTypes = {
      {"File Type", 2, 101, false}, {"Size", 4, 74, true},    {"Files", 6, 62, true}, {"Percent", 3, 59, true},
      {"Extension", 1, 70, false},  {"", 0, 25, false},       {"Allocated", 5, 74, true}};
  static const std::vector<DesignedColumn> fileList = {
      {"File Name", 0, 530, false}, {"Percent of Drive", 1, 110, true}, {"Size", 2, 100, true},
      {"Modified", 4, 140, false},  {"Attributes", 5, 68, false},       {"Allocated", 3, 100, true}};
  switch (layout) {
    case ProgramLayout::FolderTree: return folderTree;
    case ProgramLayout::FileList: return fileList;
    case ProgramLayout::FileTypes: return fileTypes;
  }
  return folderTree;
}

QPalette LightPalette() { return QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette(); }

QPalette DarkPalette() {
  QPalette p;
  const QColor window(45, 45, 45), base(30, 30, 30), text(220, 220, 220);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Light, QColor(70, 70, 70));
  p.setColor(QPalette::Midlight, QColor(60, 60, 60));
  p.setColor(QPalette::Dark, QColor(110, 110, 110));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  return p;
}

ProgramTree::ProgramTree(ProgramLayout layout) : FLayout(layout) {
  setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  SetNodeDataSize(sizeof(int));
  auto& options = TreeOptions();
  const bool folders = layout == ProgramLayout::FolderTree;
  TGTPaintOptions paint = toHideFocusRect | toShowDropmark | toThemeAware | toUseBlendedImages;
  if (folders) paint |= toShowButtons | toShowRoot | toShowTreeLines | toShowVertGridLines;
  if (layout == ProgramLayout::FileList) paint |= toShowVertGridLines | toHideTreeLinesIfThemed;
  options.SetPaintOptions(paint);
  TGTAutoOptions autoOptions = toAutoDropExpand | toAutoScrollOnExpand | toAutoTristateTracking | toAutoChangeScale;
  if (folders) autoOptions |= toAutoHideButtons;
  options.SetAutoOptions(autoOptions);
  options.SetSelectionOptions(toFullRowSelect | (layout == ProgramLayout::FileTypes ? 0 : toMultiSelect));
  if (layout == ProgramLayout::FileTypes) options.SetMiscOptions(options.MiscOptions() | toReportMode);
  TGTHeader& header = Header();
  header.SetOptions(hoColumnResize | hoDrag | hoShowSortGlyphs | hoVisible);
  header.SetAutoSizeIndex(layout == ProgramLayout::FileTypes ? 0 : -1);
  TGridTreeColumns& columns = header.Columns();
  // Like the form: the stored positions are taken as they stand, then settled once.
  BeginLoading();
  for (const DesignedColumn& layoutColumn : ProgramColumns(layout)) {
    TGridTreeColumn* column = columns.Add();
    column->SetText(QString::fromUtf8(layoutColumn.caption));
    column->SetWidth(layoutColumn.width);
    if (layoutColumn.right) column->SetAlignment(taRightJustify);
  }
  if (layout == ProgramLayout::FileTypes) {
    TGridTreeColumn& blank = columns.Items(5);
    blank.SetMinWidth(25);
    blank.SetMaxWidth(1000);
    blank.SetOptions(coAllowClick | coEnabled | coParentBidiMode | coParentColor | coShowDropMark | coVisible |
                     coAllowFocus);
  }
  if (layout == ProgramLayout::FolderTree) columns.Items(5).SetMinWidth(0);
  if (layout == ProgramLayout::FileList) columns.Items(4).SetMinWidth(0);
  const auto& designed = ProgramColumns(layout);
  for (std::size_t i = 0; i < designed.size(); ++i) columns.Items(static_cast<int>(i)).SetPosition(designed[i].position);
  EndLoading();
  header.SetSortColumn(layout == ProgramLayout::FileTypes ? 1 : 2);
  header.SetSortDirection(sdDescending);
  for (TGTColorIndex index : {FocusedSelectionColorIndex, FocusedSelectionBorderColorIndex,
                              UnfocusedSelectionColorIndex, UnfocusedSelectionBorderColorIndex})
    Colors().SetColor(index, 13158600);
  OnDrawNode = [this](TBaseGridTree*, const TGTPaintInfo& info) {
    ++DrawCalls;
    const int index = *GetNodeData<int>(info.Node);
    QString text = index >= 0 && index < static_cast<int>(Texts.size()) ? Texts[static_cast<std::size_t>(index)]
                                                                        : QString();
    if (info.Column > 0) text = QString::number((index * 37 + info.Column * 11) % 1000);
    QPainter& canvas = *info.Canvas;
    canvas.setPen(palette().color(QPalette::Text));
    const int flags = Qt::AlignVCenter | (info.Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    canvas.drawText(info.ContentRect.adjusted(2, 0, -2, 0), flags, text);
  };
}

void ProgramTree::AddRows(int count, int children) {
  BeginUpdate();
  for (int i = 0; i < count; ++i) {
    PGridNode node = AddChild(nullptr);
    *GetNodeData<int>(node) = static_cast<int>(Texts.size());
    Texts.push_back(QStringLiteral("Row %1").arg(i));
    for (int c = 0; c < children; ++c) {
      PGridNode child = AddChild(node);
      *GetNodeData<int>(child) = static_cast<int>(Texts.size());
      Texts.push_back(QStringLiteral("Child %1.%2").arg(i).arg(c));
    }
  }
  EndUpdate();
}

void ShowAt(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  QCoreApplication::processEvents();
}

QImage SaveShot(QWidget& widget, const std::string& name) {
  const QImage image = widget.grab().toImage();
  veltrum::testing::SaveTestShot(image, QString::fromStdString(name) + QStringLiteral(".png"));
  return image;
}

}  // namespace veltrum::grid::testing
