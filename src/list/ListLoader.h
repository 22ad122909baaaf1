// Loads the winning-number list, pikarin.dat in the working folder, once at
// start-up: record 1 is the title, every further record one entry. The file
// is read one record at a time and the first error stops the reading, so a
// huge file costs no more than its first records. The result is a plain
// value: the window shows it and hands the entries to the matcher.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/TextDecoding.h"

namespace list {

inline constexpr const char* ListFileName = "pikarin.dat";

struct WinningList {
    // Where the list was read from, and in which encoding.
    std::string File;
    runtime::TextEncoding Encoding = runtime::TextEncoding::Utf8;
    std::u16string Title;
    // In file order, at most matcher::MostEntries (matcher/Entry.h).
    std::vector<std::u16string> Entries;
};

// A record as the errors and the list check name it: entryNumber 0 is the
// title, "1 番目の記録（題名）"; entry k is "k+1 番目の記録（k 件目の当選番号）".
std::string RecordName(std::size_t entryNumber);

// The text the window's list shows: every entry followed by CR LF.
std::u16string ListText(const WinningList& list);

// Raises the run-time error for a missing, unreadable, special or empty file,
// for an entry past matcher::MostEntries and for a title or entry longer
// than matcher::LongestRecord characters.
WinningList LoadWinningList();

}  // namespace list
