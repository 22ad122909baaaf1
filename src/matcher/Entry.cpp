#include "matcher/Entry.h"

namespace matcher {

EntryParts SplitEntry(std::u16string_view entry) {
    EntryParts parts;
    parts.prize = entry.substr(0, PrizeCharacters);
    std::size_t start = entry.size();
    while (start > 0 && IsEntryDigit(entry[start - 1])) --start;
    // Digits with nothing before them, or without the blank, never win.
    if (start == entry.size() || start == 0 || entry[start - 1] != EntryBlank) return parts;
    parts.digits = entry.substr(start);
    parts.writtenPrize = entry.substr(0, start - 1);
    return parts;
}

std::u16string HalfWidthDigits(std::u16string_view text) {
    std::u16string half(text);
    for (char16_t& c : half) {
        if (IsFullWidthDigit(c)) c = static_cast<char16_t>(u'0' + (c - u'\uFF10'));
    }
    return half;
}

std::u16string MakeEntry(std::u16string_view prize, std::u16string_view digits) {
    std::u16string entry(prize);
    entry += EntryBlank;
    entry += digits;
    return entry;
}

}  // namespace matcher
