// The application's help as the controls reach it: a control that is asked for help
// (F1 with a help context) hands the context here, and the program decides what opens
// (its manual at the context's section, through the desktop's launcher). Controls and
// forms carry help contexts of their own, which a control without one borrows from
// its parents. Process-wide, UI thread only.
#pragma once

#include <functional>

class QWidget;

namespace veltrum::toolkit {

// Opens the help for a context; false when nothing could be opened.
using TApplicationHelpHandler = std::function<bool(int HelpContext)>;

// Installed once by the program at start-up (an empty handler removes it).
void SetApplicationHelpHandler(TApplicationHelpHandler Handler);

// Hands the context to the installed handler; false, with a log line, without one.
bool ShowApplicationHelp(int HelpContext);

// A control's or form's own help context; 0: none.
void SetHelpContext(QWidget& control, int HelpContext);
// The first non-zero help context of the control and its parent controls; 0 when none has one.
int HelpContextOf(const QWidget& control);

}  // namespace veltrum::toolkit
