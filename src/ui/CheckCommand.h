// `pikarin --check [FOLDER]`: finds and loads the list exactly as a start
// does, with no display, and tells on standard output what the matcher will
// make of every record (list/CheckReport.h): the digits that win, or what is
// wrong and what to do. `--check-window` shows the same report in a window,
// for a user who starts ピカリン from the desktop's menu.
#pragma once

#include <QString>

namespace ui {

enum class CheckShown { OnTheTerminal, InAWindowToo };

// The whole command; gives the exit status. An error of finding or loading
// the list goes to standard error as the window's error box would show it,
// and in the window instead of the report.
int RunCheck(int argc, char* argv[], const QString& folder, CheckShown shown);

}  // namespace ui
