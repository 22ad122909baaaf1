#include "list/ListCheck.h"

#include <algorithm>
#include <cstdio>

#include "matcher/DigitMatcher.h"
#include "matcher/Entry.h"
#include "matcher/WinningRule.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"

namespace list {
namespace {

using enum NeverWinReason;
using matcher::HalfWidthDigits;
using matcher::IsBlankOfEitherWidth;
using matcher::IsFullWidthDigit;
using matcher::MostEntries;
using runtime::TextEncoding;
using runtime::ToUtf8;

constexpr char16_t IdeographicSpace = u'\u3000';  // the full-width blank

bool IsDigitOfEitherWidth(char16_t c) { return matcher::IsEntryDigit(c) || IsFullWidthDigit(c); }
// What looks blank, or takes no room at all: what a copy from a web page or
// a word processor puts where a blank was meant.
bool LooksBlank(char16_t c) {
    return IsBlankOfEitherWidth(c) || c == u'\t' || c == u'\u00A0' || c == u'\u1680' ||
           (c >= u'\u2000' && c <= u'\u200B') || c == u'\u202F' || c == u'\u205F' || c == u'\uFEFF';
}
bool IsComma(char16_t c) { return c == u',' || c == u'\uFF0C' || c == u'\u3001' || c == u'\uFF64'; }
// What no list holds on purpose: the mark of bytes that could not be decoded,
// controls, and the private-use characters some CP932 bytes decode into.
bool NoListHolds(char16_t c) {
    return c == u'\uFFFD' || (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') ||
           (c >= 0x7F && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF);
}

std::string CodePoint(char16_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// A character that cannot be told by its look, named.
std::string CharacterName(char16_t c) {
    switch (c) {
        case u' ':
            return "半角の空白";
        case IdeographicSpace:
            return "全角の空白（「　」）";
        case u'\t':
            return "タブ";
        case u',':
            return "半角の「,」";
        case u'\uFF0C':
            return "全角の「，」";
        case u'\u3001':
            return "「、」";
        case u'\uFF64':
            return "半角の「､」";
        case u'\u00A0':
            return "ノーブレークスペース（U+00A0）";
        case u'\u200B':
            return "幅のない空白（U+200B）";
        case u'\uFEFF':
            return "幅のない空白（U+FEFF）";
        case u'\uFFFD':
            return "「\uFFFD」（読めなかったバイト）";
    }
    if (LooksBlank(c)) return "空白に見える文字（" + CodePoint(c) + "）";
    if (c >= 0xE000 && c <= 0xF8FF) return "私用の文字（" + CodePoint(c) + "）";
    return "制御文字（" + CodePoint(c) + "）";
}

// Each kind of character in text once, named, joined by 「と」.
std::string Names(std::u16string_view text) {
    std::u16string seen;
    std::string names;
    for (const char16_t c : text) {
        if (seen.find(c) != std::u16string::npos) continue;
        names += (seen.empty() ? "" : "と") + CharacterName(c);
        seen += c;
    }
    return names;
}

// The numbers that end a record as a person wrote them: runs of digits of
// either width with blanks or commas between them, "455 756" or "73，44，84".
struct EndingNumbers {
    std::vector<std::u16string_view> numbers;
    // Every character between them.
    std::u16string separators;
    // Where the first number starts.
    std::size_t start = 0;
};

EndingNumbers ReadEndingNumbers(std::u16string_view text) {
    EndingNumbers ending;
    ending.start = text.size();
    std::size_t end = text.size();
    while (true) {
        std::size_t start = end;
        while (start > 0 && IsDigitOfEitherWidth(text[start - 1])) --start;
        if (start == end) break;
        ending.numbers.insert(ending.numbers.begin(), text.substr(start, end - start));
        ending.start = start;
        std::size_t between = start;
        while (between > 0 && (LooksBlank(text[between - 1]) || IsComma(text[between - 1]))) {
            --between;
        }
        if (between == start || between == 0 || !IsDigitOfEitherWidth(text[between - 1])) break;
        ending.separators += text.substr(between, start - between);
        end = between;
    }
    return ending;
}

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
    EndingNumbers ending;
    // The encoding of the file the text was read from, when there was one.
    std::optional<TextEncoding> encoding;
};

Reading Read(std::u16string_view text, std::optional<TextEncoding> encoding) {
    Reading reading;
    reading.text = text;
    reading.encoding = encoding;
    reading.ending = ReadEndingNumbers(text);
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

// What a win of digits announces, in words: how many postcards it takes.
std::string WinsEvery(std::u16string_view digits, const std::u16string& prize) {
    return "下 " + std::to_string(digits.size()) + " 桁が " + ToUtf8(digits) + " のはがきがどれも" +
           Quoted(prize) + "の当たりになります";
}

// What the window will do with a record that the check finds wrong.
std::string Consequence(const Reading& r) {
    if (r.entry.digits.empty()) return "このままでは当たりになりません。";
    return "このままでは最後の " + ToUtf8(r.entry.digits) + " だけが当選番号になり、" +
           WinsEvery(r.entry.digits, std::u16string(r.entry.prize)) + "。";
}

// The entry as it should be written, from the prize name before the numbers.
std::string Written(const Reading& r, std::u16string_view digits) {
    std::u16string_view name = r.text.substr(0, r.ending.start);
    while (!name.empty() && (LooksBlank(name.back()) || IsComma(name.back()))) {
        name.remove_suffix(1);
    }
    return Quoted(matcher::MakeEntry(name.empty() ? u"賞の名前" : name, HalfWidthDigits(digits)));
}

bool SeveralNumbersShown(const Reading& r) {
    const std::vector<std::u16string_view>& numbers = r.ending.numbers;
    if (numbers.size() < 2) return false;
    if (std::any_of(r.ending.separators.begin(), r.ending.separators.end(), IsComma)) return true;
    std::size_t digits = 0;
    bool allLong = true;
    for (const std::u16string_view number : numbers) {
        digits += number.size();
        allLong = allLong && number.size() >= 2;
    }
    // Too long for one postcard's number, or three numbers of a lower prize.
    return digits > PostcardDigits || (numbers.size() >= 3 && allLong);
}

std::string EncodingRead(const Reading& r) {
    if (!r.encoding) return "";
    return "ファイルを " + EncodingName(*r.encoding) + " として読んだときに、読めなかった所です。";
}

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
    {UnreadableText, Judged::Both, false,
     [](const Reading& r) { return std::any_of(r.text.begin(), r.text.end(), NoListHolds); },
     [](const Reading& r) {
         std::u16string unreadable;
         std::copy_if(r.text.begin(), r.text.end(), std::back_inserter(unreadable), NoListHolds);
         return "読めない文字があります: " + Names(unreadable) + "。" + EncodingRead(r) +
                "ファイル全体を UTF-8 で保存し直してください。";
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
    {SeveralNumbers, Judged::Entry, false, SeveralNumbersShown,
     [](const Reading& r) {
         std::string numbers;
         std::string written;
         for (const std::u16string_view number : r.ending.numbers) {
             numbers += (numbers.empty() ? "" : "、") + ToUtf8(HalfWidthDigits(number));
             written += Written(r, number);
         }
         return "1 つの記録に " + std::to_string(r.ending.numbers.size()) + " つの番号（" +
                numbers + "）が" + Names(r.ending.separators) + "で区切って書かれています。" +
                Consequence(r) + "1 行に 1 件ずつ、" + written + "のように書いてください。";
     }},
    {BlankAmongDigits, Judged::Entry, false,
     [](const Reading& r) { return r.ending.numbers.size() >= 2; },
     [](const Reading& r) {
         std::u16string joined;
         for (const std::u16string_view number : r.ending.numbers) joined += number;
         return "数字の間に" + Names(r.ending.separators) + "があります。" + Consequence(r) +
                "1 つの番号なら、間を詰めて" + Written(r, joined) +
                "と書いてください。別々の番号なら、1 行に 1 件ずつ書いてください。";
     }},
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
    {NotABlankBeforeDigits, Judged::Entry, true,
     [](const Reading& r) {
         return LooksBlank(BeforeDigits(r)) && !IsBlankOfEitherWidth(BeforeDigits(r));
     },
     [](const Reading& r) {
         return "数字のすぐ前にあるのは半角の空白ではなく、" + CharacterName(BeforeDigits(r)) +
                "です。見た目は空白でも、このままでは当たりになりません。半角の空白に書き換えて"
                "ください（例:" +
                Written(r, r.endDigits) + "）。";
     }},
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
    {ShortFirstPrize, Judged::Entry, false,
     [](const Reading& r) {
         return !r.entry.digits.empty() && r.entry.digits.size() < PostcardDigits &&
                r.entry.prize == u"一等";
     },
     [](const Reading& r) {
         return "「一等」の数字が " + std::to_string(r.entry.digits.size()) +
                " 桁しかありません。近年の一等は " + std::to_string(PostcardDigits) +
                " 桁です（5 桁の年もありました）。このままでは" +
                WinsEvery(r.entry.digits, u"一等") + "。当選番号を確かめて、" +
                std::to_string(PostcardDigits) + " 桁すべてを書いてください。";
     }},
};

RecordVerdict Judge(std::u16string_view text, Judged judged, std::optional<TextEncoding> encoding) {
    const Reading reading = Read(text, encoding);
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

RecordVerdict JudgeEntry(std::u16string_view entry) {
    return Judge(entry, Judged::Entry, std::nullopt);
}

RecordVerdict JudgeTitle(std::u16string_view title) {
    return Judge(title, Judged::Title, std::nullopt);
}

std::string EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Shift_JIS（CP932）";
}

namespace {

// An entry that wins with fewer digits than another of its prize, which
// lost a digit more often than a prize ever mixes lengths.
void JudgeAgainstItsClass(const std::vector<std::u16string>& entries, std::size_t held,
                          std::vector<RecordVerdict>& verdicts) {
    std::vector<std::size_t> clean;
    for (std::size_t i = 0; i < held; ++i) {
        if (verdicts[i].reason == None && !verdicts[i].digits.empty()) clean.push_back(i);
    }
    for (const std::size_t i : clean) {
        RecordVerdict& entry = verdicts[i];
        std::optional<std::size_t> longer;
        for (const std::size_t other : clean) {
            const RecordVerdict& candidate = verdicts[other];
            if (candidate.prizeName == entry.prizeName &&
                candidate.digits.size() > (longer ? verdicts[*longer] : entry).digits.size()) {
                longer = other;
            }
        }
        if (!longer) continue;
        entry.reason = ShorterThanItsClass;
        entry.explanation = "同じ" + Quoted(entry.prizeName) + "の " + RecordName(*longer + 1) +
                            Quoted(entries[*longer]) + "は " +
                            std::to_string(verdicts[*longer].digits.size()) +
                            " 桁ですが、この記録は " + std::to_string(entry.digits.size()) +
                            " 桁です。数字が抜けていないか確かめてください。このままでは" +
                            WinsEvery(entry.digits, entry.prizeName) + "。";
    }
}

ListVerdict JudgeAll(const std::u16string& title, const std::vector<std::u16string>& entries,
                     std::optional<TextEncoding> encoding, bool mostlyUtf8) {
    ListVerdict verdict{Judge(title, Judged::Title, encoding), {}, {}};
    for (const std::u16string& entry : entries) {
        verdict.entries.push_back(Judge(entry, Judged::Entry, encoding));
    }
    // The matcher holds at most MostEntries; a list of more is refused whole.
    const std::size_t held = std::min(entries.size(), MostEntries);
    const std::vector<std::u16string> window(entries.begin(),
                                             entries.begin() + static_cast<std::ptrdiff_t>(held));
    for (std::size_t i = 0; i < held; ++i) {
        RecordVerdict& entry = verdict.entries[i];
        if (entry.digits.empty()) continue;
        const std::optional<std::size_t> winner = matcher::FirstWin(window, entry.digits);
        if (winner && *winner != i) entry.hiddenBy = winner;
    }
    JudgeAgainstItsClass(entries, held, verdict.entries);
    for (std::size_t i = held; i < entries.size(); ++i) {
        RecordVerdict& entry = verdict.entries[i];
        const std::string also = entry.reason == None
                                     ? ""
                                     : "またこの記録には、次の誤りもあります: " + entry.explanation;
        entry = RecordVerdict{};
        entry.reason = PastMostEntries;
        entry.explanation = "これは " + std::to_string(i + 1) + " 件目です。当選番号は " +
                            std::to_string(MostEntries) + " 件までで、" +
                            std::to_string(MostEntries + 1) +
                            " 件目があるとピカリンはエラーを出して起動しません。余分な行を消して"
                            "ください（行末の「,」も次の記録を始めます）。" +
                            also;
    }

    if (!encoding) return verdict;
    const auto unreadable = [](const RecordVerdict& record) {
        return record.reason == UnreadableText;
    };
    if (mostlyUtf8) {
        verdict.textProblem =
            "このファイルはほとんど UTF-8 で書かれていますが、UTF-8 では読めない所があるので、"
            "全体を " +
            EncodingName(*encoding) +
            " として読みました。そのため UTF-8 で書かれた文字はどれも別の文字に化けていて、"
            "当たりの表示も音も正しくなりません。ファイル全体を UTF-8 で保存し直してください。";
    } else if (unreadable(verdict.title) ||
               std::any_of(verdict.entries.begin(), verdict.entries.end(), unreadable)) {
        verdict.textProblem = "このファイルを " + EncodingName(*encoding) +
                              " として読みましたが、読めない文字がありました。"
                              "ファイル全体を UTF-8 で保存し直してください。";
    }
    return verdict;
}

}  // namespace

ListVerdict JudgeList(const std::u16string& title, const std::vector<std::u16string>& entries) {
    return JudgeAll(title, entries, std::nullopt, false);
}

ListVerdict JudgeList(const WinningList& list) {
    return JudgeAll(list.Title, list.Entries, list.Encoding, list.MostlyUtf8);
}

std::vector<std::string> MissingSounds(const ListVerdict& verdict, const SoundFiles& sounds) {
    std::vector<std::string> notes;
    if (!sounds.ofPrize || !sounds.isThere) return notes;
    // Each missing file with the prizes that play it, in list order.
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> missing;
    for (const RecordVerdict& entry : verdict.entries) {
        if (entry.digits.empty() || entry.digits.size() > PostcardDigits || entry.hiddenBy) {
            continue;
        }
        const std::u16string file = sounds.ofPrize(entry.prizeName);
        if (sounds.isThere(file)) continue;
        auto found = std::find_if(missing.begin(), missing.end(),
                                  [&](const auto& sound) { return sound.first == file; });
        if (found == missing.end()) found = missing.insert(missing.end(), {file, {}});
        if (std::find(found->second.begin(), found->second.end(), entry.prizeName) ==
            found->second.end()) {
            found->second.push_back(entry.prizeName);
        }
    }
    for (const auto& [file, prizes] : missing) {
        std::string named;
        for (const std::u16string& prize : prizes) named += Quoted(prize);
        notes.push_back("注意: " + Quoted(file) + "がこのフォルダーにないので、" + named +
                        "の当たりは音が鳴りません。");
    }
    const std::u16string miss(matcher::MissSound);
    if (!sounds.isThere(miss)) {
        notes.push_back("注意: " + Quoted(miss) +
                        "がこのフォルダーにないので、はずれのときに音が鳴りません。");
    }
    return notes;
}

}  // namespace list
