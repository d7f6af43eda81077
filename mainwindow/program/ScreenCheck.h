// A seam for the real-screen tests, out of the user's way: it is compiled only into builds
// made for the tests (the CMake option VELTRUM_SCREEN_CHECK, on with VELTRUM_TESTS), and
// even there only when the environment holds VELTRUM_SCREEN_CHECK=1 does the program read
// questions from standard input, one
// per line, and answer each with one line of JSON on standard output. The answers say
// what the X server shows of the window against a fresh render of the same widgets,
// where widgets and rows are, which cell texts are cut, what the file-type table holds
// and where the treemap as drawn now puts an item. Asking changes
// nothing in the window, so a stale region stays stale for the next question too.
//
// The questions (arguments separated by one blank; a path may hold blanks as the last
// argument):
//   state                      busy flag, status line, shown target, page, active timers
//   geometry                   frame, client and available geometry, minimum size
//   widget NAME                the first widget of that object name: global rectangle,
//                              visibility, enabled state, text and shown text, tab and
//                              header cells (with their titles, whole or shortened); a
//                              tree view's viewport, sort, scroll offset, current and
//                              selected rows and focus; a status bar's panels
//   row VIEW PATH              the global rectangle of the row of PATH in the folder
//                              tree (VIEW vst) or the file list (vstFiles)
//   compare FOLDER NAME        the X server's picture of the window against a fresh
//                              render; differing pictures are saved in FOLDER
//   clipped                    cell texts the views cut off instead of eliding them
//   elided                     cell texts the views shorten with an ellipsis
//   texts VIEW                 every text a view (vst, vstFiles, vstExt) paints
//   treemap PATH               the cell of PATH in the map as drawn now
//   types                      the rows of the file-type table
//   windows                    the program's other visible windows (menus, hints,
//                              dialogs) with their texts and buttons
//   shot FILE                  saves the X server's whole screen as a PNG file
//   hold                       the next scan stops part way until it is cancelled
//   holddraw FILE              the next treemap drawing ends only once FILE is gone
//   pickfolder HEX             the next folder picker answers with the folder whose path
//                              has the bytes of HEX (each call adds one answer)
#pragma once

namespace veltrum::mainwindow {

class TfrmVeltrumMain;

// Starts answering when the environment asks for it; the answers end with the window.
void StartScreenCheck(TfrmVeltrumMain& window);

}  // namespace veltrum::mainwindow
