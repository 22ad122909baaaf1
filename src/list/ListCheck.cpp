#include "list/ListCheck.h"

#include "matcher/Entry.h"
#include "matcher/WinningRule.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"

namespace list {
namespace {

using enum NeverWinReason;
using matcher::IsBlankOfEitherWidth;
using runtime::ToUtf8;

constexpr char16_t IdeographicSpace = u'\u3000';  // the full-width blank

bool IsFullWidthDigit(char16_t c) { return c >= u'\uFF10' && c <= u'\uFF19'; }
bool IsDigitOfEitherWidth(char16_t c) { return matcher::IsEntryDigit(c) || IsFullWidthDigit(c); }

// The parts of a record that its mistakes are told by.
struct Reading {
    std::u16string_view text;
    // As the matcher takes it (matcher/Entry.h): no digits when it never wins.
    matcher::EntryParts entry;
    // The digits of either width that end the text, and where they start.
    std::u16string_view endDigits;
    std::size_t endDigitsStart = 0;
    // After the text's last blank of either width; the whole text without one.
    std::u16string_view lastWord;
    bool hasBlank = false;
};

Reading Read(std::u16string_view text) {
    Reading reading;
    reading.text = text;
    reading.entry = matcher::SplitEntry(text);
    std::size_t start = text.size();
    while (start > 0 && IsDigitOfEitherWidth(text[start - 1])) --start;
    reading.endDigitsStart = start;
    reading.endDigits = text.substr(start);
    std::size_t afterBlank = text.size();
    while (afterBlank > 0 && !IsBlankOfEitherWidth(text[afterBlank - 1])) --afterBlank;
    reading.hasBlank = afterBlank > 0;
    reading.lastWord = text.substr(afterBlank);
    return reading;
}

// The character just before the digits that end the text; 0 when there is none.
char16_t BeforeDigits(const Reading& r) {
    return r.endDigitsStart == 0 ? u'\0' : r.text[r.endDigitsStart - 1];
}

bool HasFullWidthDigit(std::u16string_view text) {
    for (const char16_t c : text) {
        if (IsFullWidthDigit(c)) return true;
    }
    return false;
}

// The first character of the last word that is no digit, when that word
// ends in digits and so was meant as the number.
std::optional<char16_t> StrayAmongDigits(const Reading& r) {
    if (!r.hasBlank || r.endDigits.empty() || r.endDigits.size() == r.lastWord.size()) {
        return std::nullopt;
    }
    for (const char16_t c : r.lastWord) {
        if (!IsDigitOfEitherWidth(c)) return c;
    }
    return std::nullopt;
}

// The lines after the first that hold something.
std::size_t LinesAfterTheFirst(std::u16string_view text) {
    std::size_t lines = 0;
    bool lineHolds = false;
    bool first = true;
    for (const char16_t c : text) {
        if (c == u'\r' || c == u'\n') {
            if (!first && lineHolds) ++lines;
            first = false;
            lineHolds = false;
        } else if (!runtime::IsBlankOrTab(c)) {
            lineHolds = true;
        }
    }
    return lines + (!first && lineHolds ? 1 : 0);
}

bool HasLineEnd(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

const std::string HowToWriteAnEntry = "賞の名前、半角の空白、半角の数字の順に書いてください（例:" +
                                      Quoted(matcher::MakeEntry(u"三等", u"84")) + "）。";

enum class Judged { Entry, Title, Both };

// The mistakes, tried in this order; the first that the record shows is its reason.
struct Reason {
    NeverWinReason reason;
    Judged judged;
    // Only for a record that the matcher never announces: a reading of its text.
    bool neverAnnounced;
    bool (*shows)(const Reading&);
    std::string (*explain)(const Reading&);
};

const Reason Reasons[] = {
    {EmptyRecord, Judged::Entry, true, [](const Reading& r) { return r.text.empty(); },
     [](const Reading&) -> std::string {
         return "空の記録です（行末の「,」や「,,」から生まれます）。"
                "一覧に空の行として出るだけです。余分な「,」を消してください。";
     }},
    {QuoteLeftOpen, Judged::Both, false, [](const Reading& r) { return HasLineEnd(r.text); },
     [](const Reading& r) {
         return "先頭の「\"」が同じ行で閉じられていないので、"
                "次の「\"」まで（なければファイルの終わりまで）の " +
                std::to_string(LinesAfterTheFirst(r.text)) +
                " 行がこの記録に入っています。この記録に入った行は、当選番号として読まれません。"
                "先頭の「\"」を消すか、同じ行の終わりに閉じる「\"」を書いてください。";
     }},
    {TitleLooksLikeAnEntry, Judged::Title, false,
     [](const Reading& r) {
         const std::u16string_view name = r.entry.writtenPrize;
         return name.ends_with(u"等") || name.ends_with(u"賞");
     },
     [](const Reading& r) {
         return "1 行目は題名として読まれるので、「" + ToUtf8(r.entry.prize) + "」の " +
                ToUtf8(r.entry.digits) +
                " は当たりになりません。1 行目に題名を書き足してください（例:「令和8年 "
                "年賀はがき当選番号」）。";
     }},
    {EndsInBlank, Judged::Entry, true,
     [](const Reading& r) {
         return !r.text.empty() &&
                (IsBlankOfEitherWidth(r.text.back()) || runtime::IsBlankOrTab(r.text.back()));
     },
     [](const Reading&) { return "最後が空白で、その後に数字がありません。" + HowToWriteAnEntry; }},
    {NotADigit, Judged::Entry, true,
     [](const Reading& r) { return StrayAmongDigits(r).has_value(); },
     [](const Reading& r) {
         const std::string stray = Quoted(std::u16string(1, *StrayAmongDigits(r)));
         std::u16string digitsOnly;
         for (const char16_t c : r.lastWord) {
             if (IsDigitOfEitherWidth(c)) digitsOnly += c;
         }
         const std::u16string_view before = r.text.substr(0, r.text.size() - r.lastWord.size());
         return "数字の中に" + stray + "があります。" + stray +
                "は数字ではありません。数字だけを続けて書いてください（例:" +
                Quoted(std::u16string(before) + digitsOnly) + "）。";
     }},
    {NoDigitsAtEnd, Judged::Entry, true, [](const Reading& r) { return r.endDigits.empty(); },
     [](const Reading&) { return "最後が数字ではありません。" + HowToWriteAnEntry; }},
    {NoBlankBeforeDigits, Judged::Entry, true,
     [](const Reading& r) { return !IsBlankOfEitherWidth(BeforeDigits(r)); },
     [](const Reading&) { return "数字のすぐ前に半角の空白がありません。" + HowToWriteAnEntry; }},
    {FullWidthBlankAndDigits, Judged::Entry, true,
     [](const Reading& r) {
         return BeforeDigits(r) == IdeographicSpace && HasFullWidthDigit(r.endDigits);
     },
     [](const Reading&) { return "数字の前の空白と数字が全角です。" + HowToWriteAnEntry; }},
    {FullWidthBlank, Judged::Entry, true,
     [](const Reading& r) { return BeforeDigits(r) == IdeographicSpace; },
     [](const Reading&) { return "数字の前の空白が全角（「　」）です。" + HowToWriteAnEntry; }},
    {FullWidthDigits, Judged::Entry, true,
     [](const Reading& r) { return HasFullWidthDigit(r.endDigits); },
     [](const Reading&) { return "数字が全角です。" + HowToWriteAnEntry; }},
    {MoreDigitsThanAPostcard, Judged::Entry, false,
     [](const Reading& r) { return r.entry.digits.size() > PostcardDigits; },
     [](const Reading& r) {
         return "数字が " + std::to_string(r.entry.digits.size()) + " 桁あります。はがきの番号は " +
                std::to_string(PostcardDigits) +
                " 桁なので、このままでは当たりになりません。当選番号を確かめて、下 " +
                std::to_string(PostcardDigits) + " 桁までを書いてください。";
     }},
};

RecordVerdict Judge(std::u16string_view text, Judged judged) {
    const Reading reading = Read(text);
    RecordVerdict verdict;
    if (judged == Judged::Entry && !reading.entry.digits.empty()) {
        verdict.prizeName = reading.entry.prize;
        verdict.digits = reading.entry.digits;
        verdict.shortPrizeName = reading.entry.writtenPrize.size() < matcher::PrizeCharacters;
    }
    for (const Reason& row : Reasons) {
        if (row.judged != judged && row.judged != Judged::Both) continue;
        if (row.neverAnnounced && !reading.entry.digits.empty()) continue;
        if (row.shows(reading)) {
            verdict.reason = row.reason;
            verdict.explanation = row.explain(reading);
            return verdict;
        }
    }
    if (judged == Judged::Entry && reading.entry.digits.empty()) {
        verdict.reason = Unexplained;
        verdict.explanation = "当たりになる形ではありません。" + HowToWriteAnEntry;
    }
    return verdict;
}

}  // namespace

std::string Quoted(std::u16string_view text) {
    std::u16string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            shown += u"［改行］";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\t') {
            shown += u"［タブ］";
        } else {
            shown += c < 0x20 ? static_cast<char16_t>(0x2400 + c) : c;
        }
    }
    return "「" + ToUtf8(shown) + "」";
}

RecordVerdict JudgeEntry(std::u16string_view entry) { return Judge(entry, Judged::Entry); }

RecordVerdict JudgeTitle(std::u16string_view title) { return Judge(title, Judged::Title); }

ListVerdict JudgeList(const std::u16string& title, const std::vector<std::u16string>& entries) {
    ListVerdict verdict{JudgeTitle(title), {}};
    for (const std::u16string& entry : entries) verdict.entries.push_back(JudgeEntry(entry));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        RecordVerdict& entry = verdict.entries[i];
        if (entry.digits.empty()) continue;
        const std::optional<std::size_t> winner = matcher::FirstWin(entries, entry.digits);
        if (winner && *winner != i) entry.hiddenBy = winner;
    }
    return verdict;
}

}  // namespace list
