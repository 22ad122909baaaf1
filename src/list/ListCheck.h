// What the digit matcher will do with each entry of a list, told without
// typing a key: the prize name and the digits that win, or why the entry can
// never win. `pikarin --check` prints it; the rules are DigitMatcher's own:
// the digits are the characters after the entry's last one-byte blank, typed
// from the last, and the first entry completed ends the number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace list {

// Why an entry, on its own, can never win.
enum class NeverWinReason {
    None,                     // it wins
    EmptyRecord,              // ""
    EndsInBlank,              // "三等 84　", or "三等 " in quotes: nothing after the blank
    NoDigitsAtEnd,            // "三等", "三等 84a"
    NoBlankBeforeDigits,      // "三等84", "84", "三等\t84"
    FullWidthBlank,           // "三等　84"
    FullWidthBlankAndDigits,  // "三等　８４"
    FullWidthDigits,          // "三等 ８４", "三等 8４"
};

struct EntryVerdict {
    NeverWinReason reason = NeverWinReason::None;
    // When it wins: what the win announces (the first two characters) and
    // the digits that win, in the postcard's order.
    std::u16string prizeName;
    std::u16string digits;
    // Whether the prize name is shorter than two characters, so that the
    // announcement takes the blank or a digit with it ("A 84" announces "A ").
    bool shortPrizeName = false;
    // Set by JudgeList: the entry (counted from 0) that wins first whenever
    // this entry's digits are typed, so that this one is never announced.
    std::optional<std::size_t> hiddenBy;

    bool Wins() const { return reason == NeverWinReason::None && !hiddenBy; }
};

EntryVerdict JudgeEntry(std::u16string_view entry);

// Every entry judged, in list order, hiddenBy included: an entry whose
// shorter digits end this entry's digits wins at that shorter length, and of
// entries with the same digits only the first in the list wins.
std::vector<EntryVerdict> JudgeList(const std::vector<std::u16string>& entries);

// A record as the loader's errors name it: entryNumber 0 is the title,
// "1 番目の記録（題名）"; entry k is "k+1 番目の記録（k 件目の当選番号）".
std::string RecordName(int entryNumber);

}  // namespace list
