// What an entry of the winning-number list is, and how long a list may be:
// the one home of the list's form. The loader holds a list to these limits,
// the matcher wins with an entry's digits and announces its prize, the list
// check names what keeps an entry from winning, and an editor writes entries
// in this form.
//
// An entry wins with the one-byte digits that end it, just after a one-byte
// blank ("三等 84"); a win announces the entry's first two characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace matcher {

// A list holds at most this many entries, after its title.
inline constexpr std::size_t MostEntries = 12;

// The longest record, title or entry, in characters: the matcher counts in
// 8 bits, and the title goes to a label that would otherwise lay out any length.
inline constexpr std::size_t LongestRecord = 255;

// A win announces this many characters of the entry, its prize.
inline constexpr std::size_t PrizeCharacters = 2;

// The digits an entry wins with: the one-byte ones only.
constexpr bool IsEntryDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The blank that stands between an entry's prize and its digits.
inline constexpr char16_t EntryBlank = u' ';

// What people put between a prize and its digits: the one-byte blank, or the
// full-width one (U+3000), which never wins.
constexpr bool IsBlankOfEitherWidth(char16_t c) { return c == EntryBlank || c == u'\u3000'; }

// The full-width digits (０ to ９) an input method types: they never win.
constexpr bool IsFullWidthDigit(char16_t c) { return c >= u'\uFF10' && c <= u'\uFF19'; }

// Full-width digits become one-byte digits; nothing else changes.
std::u16string HalfWidthDigits(std::u16string_view text);

struct EntryParts {
    // What a win announces: the first PrizeCharacters characters, whatever
    // they are.
    std::u16string_view prize;
    // The digits that win, in the postcard's order; empty when the entry can
    // never win.
    std::u16string_view digits;
    // Everything before the blank ahead of the digits ("特別賞" of "特別賞 77");
    // empty when the entry can never win.
    std::u16string_view writtenPrize;
};

// Views into entry, which must outlive them.
EntryParts SplitEntry(std::u16string_view entry);

// The entry the loader reads and the matcher wins with: the prize, the
// blank, the digits.
std::u16string MakeEntry(std::u16string_view prize, std::u16string_view digits);

}  // namespace matcher
