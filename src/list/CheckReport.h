// The report of a list check as text, without Qt: every record with what
// the matcher will make of it (ListCheck.h), and a conclusion. `pikarin
// --check` prints it and the check window shows it.
#pragma once

#include <string>

#include "list/ListCheck.h"
#include "list/ListLoader.h"

namespace list {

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
CheckReport DescribeList(const WinningList& list, const SoundFiles& sounds = {});

}  // namespace list
