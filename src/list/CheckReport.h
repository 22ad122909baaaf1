// The report of a list check as text, without Qt: every record with what
// the matcher will make of it (ListCheck.h), and a conclusion. `pikarin
// --check` prints it and the check window shows it.
#pragma once

#include <string>

#include "list/ListLoader.h"

namespace list {

struct CheckReport {
    // UTF-8. As the terminal shows it: the file and its encoding, every
    // record with what it does, and the conclusion last.
    std::string text;
    // As the window shows it: the conclusion and the records with a problem
    // first, then the whole report.
    std::string problemsFirst;
    // 0 when there is an entry and every entry can win, else 1.
    int status = 0;
};

CheckReport DescribeList(const WinningList& list);

}  // namespace list
