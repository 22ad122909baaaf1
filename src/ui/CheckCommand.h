// `pikarin --check [FOLDER]`: finds and loads the list exactly as a start
// does, with no display, and tells on standard output what the matcher will
// make of every record (list/ListCheck.h): the digits that win, or what is
// wrong and what to do.
#pragma once

#include <QString>
#include <string>

#include "list/ListLoader.h"

namespace ui {

struct CheckReport {
    // UTF-8: the file and its encoding, every record with what it does, and
    // the conclusion last.
    std::string text;
    // 0 when there is an entry and every entry can win, else 1.
    int status = 0;
};

CheckReport DescribeList(const list::WinningList& list);

// The whole command; gives the exit status. An error of finding or loading
// the list goes to standard error as the window's error box would show it.
int RunCheck(int argc, char* argv[], const QString& folder);

}  // namespace ui
