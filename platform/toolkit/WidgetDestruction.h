// Whether a widget has entered its destructor. A widget tells of its end (its destroyed
// signal) from QWidget's destructor, before QtCore marks the object as going; only the
// widget's own mark, which Qt Widgets keeps, says so then. Code that must not take a
// going widget but links no widgets (the message hooks in storage/) is handed this test
// at the program's start. UI thread only.
#pragma once

class QObject;

namespace veltrum::toolkit {

// False for an object that is no widget.
bool IsWidgetInDestructor(const QObject& object);

}  // namespace veltrum::toolkit
