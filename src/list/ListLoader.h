// Loads the winning-number list, pikarin.dat in the working folder, once at
// start-up: record 1 is the title, every further record one entry. The
// entries go into the matcher's tables, which are left in their start state;
// the title and the list text go to the window through ListDisplay.
#pragma once

#include <string>

class DigitMatcher;

class ListDisplay {
public:
    virtual ~ListDisplay() = default;
    virtual void SetTitle(const std::u16string& title) = 0;
    // Every entry followed by CR LF, in file order.
    virtual void SetList(const std::u16string& listText) = 0;
};

inline constexpr const char* ListFileName = "pikarin.dat";

// Raises the run-time error for a missing, unreadable, special or empty file,
// for a thirteenth entry and for a title or entry longer than 255 characters.
void LoadWinningList(DigitMatcher& matcher, ListDisplay& display);
