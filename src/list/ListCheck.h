// What the digit matcher will do with each record of a list, told without
// typing a key, and the mistakes people make in a list named with what to
// do. The digits that win, the prize a win announces and which entry wins
// first are the matcher's own answers (matcher/WinningRule.h); this reads
// the text of an entry the matcher never announces, to say why, and of one it
// announces not as meant (a blank among the digits, a digit dropped).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/ListLoader.h"

namespace list {

// A postcard's number has this many digits.
inline constexpr std::size_t PostcardDigits = 6;

// Why a record, as written, never wins, or wins but not as meant.
enum class NeverWinReason {
    None,                     // it wins
    EmptyRecord,              // ""
    QuoteLeftOpen,            // "\"一等 455756" CR LF "二等 5037": the next lines swallowed
    TitleLooksLikeAnEntry,    // the title line forgotten: "一等 455756" as the title
    EndsInBlank,              // "三等 84　", or "三等 " in quotes: nothing after the blank
    NotADigit,                // "三等 318-062": a character among the digits
    NoDigitsAtEnd,            // "三等", "三等 84a"
    NoBlankBeforeDigits,      // "三等84", "84"
    NotABlankBeforeDigits,    // "三等\t84", "三等" U+00A0 "84": a character that looks blank
    FullWidthBlank,           // "三等　84"
    FullWidthBlankAndDigits,  // "三等　８４"
    FullWidthDigits,          // "三等 ８４", "三等 8４"
    MoreDigitsThanAPostcard,  // "一等 3180621"
    UnreadableText,           // U+FFFD, a control or private-use character: a wrong encoding
    BlankAmongDigits,         // "一等 455 756", "三等 7 3": only the last digits win
    SeveralNumbers,           // "三等 73，44，84", "三等 73 44 84": one entry a line
    ShortFirstPrize,          // "一等 45575": the 一等 of recent years has six digits
    ShorterThanItsClass,      // "三等 8" beside "三等 73": a digit dropped
    PastMostEntries,          // the 13th entry and after: the window refuses the list
    Unexplained,              // never announced, for no reason this check knows
};

struct RecordVerdict {
    NeverWinReason reason = NeverWinReason::None;
    // What is wrong and what to do, in Japanese (UTF-8); empty for None.
    std::string explanation;
    // What the matcher announces for the entry, whatever the reason: the
    // prize name (its first two characters) and the digits that win, in the
    // postcard's order. Empty digits: the matcher never announces it.
    std::u16string prizeName;
    std::u16string digits;
    // Whether the prize name is shorter than two characters, so that the
    // announcement takes the blank or a digit with it ("A 84" announces "A ").
    bool shortPrizeName = false;
    // Set by JudgeList: the entry (counted from 0) that the matcher announces
    // first whenever this entry's digits are typed.
    std::optional<std::size_t> hiddenBy;

    bool Wins() const { return reason == NeverWinReason::None && !hiddenBy; }
    // A mistake, yet the matcher announces the entry: it wins, but not as meant.
    bool WinsWrongly() const {
        return reason != NeverWinReason::None && !digits.empty() && digits.size() <= PostcardDigits;
    }
};

RecordVerdict JudgeEntry(std::u16string_view entry);

// The title is not an entry, but a title with a quote left open swallows the
// entries, and a forgotten title turns the first entry into the title.
RecordVerdict JudgeTitle(std::u16string_view title);

struct ListVerdict {
    RecordVerdict title;
    // In list order, hiddenBy included. An entry past matcher::MostEntries has no
    // digits: the window refuses the whole list.
    std::vector<RecordVerdict> entries;
    // What is wrong with the file's text as a whole, in Japanese (UTF-8):
    // the encoding it was read in and what to do; empty when nothing is.
    std::string textProblem;
};

// For entries that come from no file (a form), whose encoding is not in question.
ListVerdict JudgeList(const std::u16string& title, const std::vector<std::u16string>& entries);
// For a list read from its file: its encoding is judged too.
ListVerdict JudgeList(const WinningList& list);

// "UTF-8" or "Shift_JIS（CP932）", as the check names an encoding.
std::string EncodingName(runtime::TextEncoding encoding);

// Which file a win of a prize plays, and whether a sound file is there in
// the list's folder to be played: the sound library's answers, handed in by
// the caller, so that the check plays nothing and needs no sound library.
struct SoundFiles {
    std::function<std::u16string(const std::u16string& prizeName)> ofPrize;
    std::function<bool(const std::u16string& file)> isThere;
};

// A note (UTF-8, one line) for every sound that a win of the list or a miss
// would play and that is not there, so that it would be silent. None without
// isThere. A missing sound is no mistake of the list: it changes no verdict.
std::vector<std::string> MissingSounds(const ListVerdict& verdict, const SoundFiles& sounds);

// A record's text in corner brackets (UTF-8), on one line: a line end inside
// quotes shows as ［改行］, a tab as ［タブ］, which every Japanese font can
// show, and any other control character as its picture.
std::string Quoted(std::u16string_view text);

}  // namespace list
