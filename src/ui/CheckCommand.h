// `pikarin --check [FOLDER]`: finds and loads the list exactly as a start
// does, with no display, and tells on standard output what the matcher will
// make of every record (list/ListCheck.h): the digits that win, or what is
// wrong and what to do. `--check-window` shows the same report in a window,
// for a user who starts ピカリン from the desktop's menu.
#pragma once

#include <QString>
#include <string>

#include "list/ListCheck.h"
#include "list/ListLoader.h"

namespace ui {

struct CheckReport {
    // UTF-8. As the terminal shows it: the file and its encoding, every
    // record with what it does, and the conclusion last.
    std::string text;
    // As the window shows it: the conclusion and the records with a problem
    // first, then the whole report.
    std::string problemsFirst;
    // 0 when there is an entry and every entry can win as written, else 1.
    // The notes of missing sounds do not count.
    int status = 0;
};

// Without sounds, no sound is looked for.
CheckReport DescribeList(const list::WinningList& list, const list::SoundFiles& sounds = {});

enum class CheckShown { OnTheTerminal, InAWindowToo };

// The whole command; gives the exit status. An error of finding or loading
// the list goes to standard error as the window's error box would show it,
// and in the window instead of the report.
int RunCheck(int argc, char* argv[], const QString& folder, CheckShown shown);

}  // namespace ui
