// `pikarin --check [FOLDER]`: finds and loads the list exactly as a start
// does, with no display, and tells on standard output what the matcher will
// make of every entry (list/ListCheck.h): the digits that win, or why none do.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "list/ListLoader.h"

namespace ui {

struct CheckReport {
    std::string text;  // UTF-8
    // 0 when there is an entry and every entry can win, else 1.
    int status = 0;
};

// The list's file and encoding, its title, and every entry with what it does.
CheckReport DescribeList(const list::WinningList& list);

// The whole command; gives the exit status. An error of finding or loading
// the list goes to standard error as the window's error box would show it.
int RunCheck(int argc, char* argv[], const QString& folder);

}  // namespace ui
