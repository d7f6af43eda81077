// The suites' precompiled headers (SuitePrecompiled.h) and Qt's Core, Gui and Widgets,
// for the suites that reach Qt Widgets: Qt's headers define words (slots, signals, emit)
// that a suite without Qt may use as names. Qt Test stays out: its headers differ with the
// Qt modules a suite links.
#include "SuitePrecompiled.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>
