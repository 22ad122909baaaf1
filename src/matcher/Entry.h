// Stand-in until the entry's one home lands: the same names, the same rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "matcher/WinningRule.h"

namespace matcher {

inline constexpr std::size_t MostEntries = 12;
inline constexpr std::size_t LongestRecord = 255;

struct EntryParts {
    std::u16string prize;
    std::u16string digits;
};

inline EntryParts SplitEntry(std::u16string_view entry) {
    const std::u16string_view digits = WinningDigits(entry);
    if (digits.empty()) return {std::u16string(entry), {}};
    return {std::u16string(entry.substr(0, entry.size() - digits.size() - 1)),
            std::u16string(digits)};
}

inline std::u16string MakeEntry(std::u16string_view prize, std::u16string_view digits) {
    return std::u16string(prize) + u' ' + std::u16string(digits);
}

}  // namespace matcher
