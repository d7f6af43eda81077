// What the real-screen cases ask the window and expect of what it shows, shared by the
// cases of RealScreenTest.cpp and RealScreenLayoutTest.cpp: rows and header cells where
// the X server shows them, the settings a case starts with, and the checks that every
// column is in view, every title whole and every figure whole (never cut, never marks).
#pragma once

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ScreenSession.h"

namespace veltrum::testing {

// A row of the folder tree (vst) or the file list (vstFiles) by full path; null when not shown.
QRect RowRect(TScreenSession& s, const QString& path, const QString& view = QStringLiteral("vst"));
// Clicks a row's name, left of the columns that follow it.
void ClickRow(TScreenSession& s, const QString& path, int button = 1, const QString& view = QStringLiteral("vst"));
QRect HeaderCell(TScreenSession& s, const QString& view, int column);
// The settings file's window section, written before the start.
void WriteSettings(TScreenSession& s, const QString& keys);
QJsonObject State(TScreenSession& s);
// The catalogues built beside the executable, where the session's copy finds them.
void ShareShippedLanguages(TScreenSession& s);
QRect ClientRect(TScreenSession& s);

// Every column of a view lies inside the part of its pane that shows rows.
void ExpectColumnsInView(TScreenSession& s, const QString& view);
// Every header title of a view is shown whole, none shortened with an ellipsis.
void ExpectTitlesWhole(TScreenSession& s, const QString& view);

// A figure as the views show it: a number, a size, a percentage or a date, with a lower
// bound's mark or in parentheses.
bool IsFigure(const QString& text);
// Whether the checks of the figures take in the folder tree's column that its pane's edge
// cuts (the tree scrolls sideways to it, and shows its figures there as marks or elided).
enum class TTreeEdge { Checked, Left };
// The texts a view's rows show, as drawn, that the checks take in.
QStringList CheckedTexts(TScreenSession& s, const QString& view, TTreeEdge edge);
// No figure of the folder tree or the file-type table is cut: none shortened with an
// ellipsis, none cut off by its pane's edge ("14 Dec 202").
void ExpectNoFigureCutIn(TScreenSession& s, TTreeEdge edge);
void ExpectNoFigureCut(TScreenSession& s);
// Where the panes have room every figure is whole: besides none cut, no marks ("###").
void ExpectFiguresWholeIn(TScreenSession& s, TTreeEdge edge);
void ExpectFiguresWhole(TScreenSession& s);
// The same for what the panes show whole: a column of the tree that the pane's edge cuts
// is the one the user scrolls to.
void ExpectFiguresWholeInView(TScreenSession& s);

}  // namespace veltrum::testing
