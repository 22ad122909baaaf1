// What wins, in one place: the digit matcher plays it key by key, and the
// list check asks it what each entry will do. An entry wins with its digits
// (Entry.h); a number is typed from its last digit, every entry aligned at
// its right end, and the first live entry in list order whose digits are all
// typed wins, which ends the number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace matcher {

// What one digit does to the live entries.
struct Narrowed {
    // The live entries (indexes into the list) that have the digit, in list order.
    std::vector<std::size_t> survivors;
    // The first of them whose digits are now all typed: the win.
    std::optional<std::size_t> completed;
};

// The digit compared with every live entry's character at distance digitPos
// from its right end, counted from 1.
Narrowed Narrow(const std::vector<std::u16string>& entries, const std::vector<std::size_t>& live,
                std::size_t digitPos, char16_t digit);

// The entry (counted from 0, in list order) that a number of one-byte digits
// wins, typed from its last digit after a fresh start; nothing when a digit
// misses first or no entry is completed.
std::optional<std::size_t> FirstWin(const std::vector<std::u16string>& entries,
                                    std::u16string_view number);

}  // namespace matcher
