// The application's help as the controls reach it: a control that is asked for help
// (F1 with a help context) hands the context here, and the program decides what opens
// (its help page through the desktop's launcher). Process-wide, UI thread only.
#pragma once

#include <functional>

namespace veltrum::toolkit {

// Opens the help for a context; false when nothing could be opened.
using TApplicationHelpHandler = std::function<bool(int HelpContext)>;

// Installed once by the program at start-up (an empty handler removes it).
void SetApplicationHelpHandler(TApplicationHelpHandler Handler);

// Hands the context to the installed handler; false, with a log line, without one.
bool ShowApplicationHelp(int HelpContext);

}  // namespace veltrum::toolkit
