#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RecordingOutput.h"
#include "TempFolder.h"
#include "Utf8.h"
#include "list/ListCheck.h"
#include "list/ListLoader.h"
#include "matcher/DigitMatcher.h"
#include "runtime/Strings.h"

using list::JudgeEntry;
using list::JudgeList;
using list::JudgeTitle;
using list::ListVerdict;
using list::LoadWinningList;
using list::NeverWinReason;
using list::PostcardDigits;
using list::RecordVerdict;
using list::WinningList;
using matcher::DigitMatcher;

using runtime::ToUtf8;

namespace {

// A win as the matcher announces it: the digits typed, in the postcard's
// order, and the prize name.
using Win = std::pair<std::string, std::string>;

// Every win the real matcher announces for these entries while a postcard's
// number is typed. From the start, every digit is tried after every digit
// string that left some entry live, so every number that can win is typed.
std::set<Win> MatcherWins(const std::vector<std::u16string>& entries) {
    RecordingOutput output;
    DigitMatcher matcher(output);
    matcher.LoadEntries(entries);
    auto press = [&](char key) {
        std::int16_t KeyAscii = key;
        matcher.HandleKey(KeyAscii);
    };

    std::set<Win> wins;
    std::vector<std::string> live{""};  // keys typed, the postcard's last digit first
    while (!live.empty()) {
        const std::string typed = live.back();
        live.pop_back();
        for (char digit = '0'; digit <= '9'; ++digit) {
            press('x');  // a miss: back to the start
            for (char key : typed) press(key);
            output.calls.clear();
            press(digit);
            const std::string keys = typed + digit;
            const std::string number(keys.rbegin(), keys.rend());
            bool ended = false;
            for (const std::string& call : output.calls) {
                if (call.starts_with("win:")) {
                    wins.insert({number, call.substr(4, call.rfind(" box=") - 4)});
                    ended = true;
                }
                if (call == "sound:chi.wav") ended = true;
            }
            if (!ended && keys.size() < PostcardDigits) live.push_back(keys);
        }
    }
    return wins;
}

// What the check says the matcher announces for a postcard's number.
std::set<Win> PredictedWins(const std::vector<std::u16string>& entries) {
    std::set<Win> wins;
    for (const RecordVerdict& verdict : JudgeList(u"title", entries).entries) {
        if (!verdict.digits.empty() && verdict.digits.size() <= PostcardDigits &&
            !verdict.hiddenBy) {
            wins.insert({ToUtf8(verdict.digits), ToUtf8(verdict.prizeName)});
        }
    }
    return wins;
}

using enum NeverWinReason;

struct EntryCase {
    const char* name;
    std::string entry;
    NeverWinReason reason;
    // What the matcher announces for it, if anything.
    std::string prize = "";
    std::string digits = "";
    bool shortPrize = false;
    // A fact that the explanation must give.
    std::string explained = "";
};
void PrintTo(const EntryCase& row, std::ostream* out) { *out << row.name; }

class Entries : public testing::TestWithParam<EntryCase> {};

TEST_P(Entries, AreJudgedByTheirText) {
    const EntryCase& row = GetParam();
    const RecordVerdict verdict = JudgeEntry(FromUtf8(row.entry));
    EXPECT_EQ(verdict.reason, row.reason);
    EXPECT_EQ(ToUtf8(verdict.prizeName), row.prize);
    EXPECT_EQ(ToUtf8(verdict.digits), row.digits);
    EXPECT_EQ(verdict.shortPrizeName, row.shortPrize);
    EXPECT_FALSE(verdict.hiddenBy);
    EXPECT_EQ(verdict.explanation.empty(), row.reason == None) << verdict.explanation;
    EXPECT_NE(verdict.explanation.find(row.explained), std::string::npos) << verdict.explanation;
}

// The digits shown are exactly the ones the matcher announces, whatever the
// check thinks of the entry, as long as a postcard's number can reach them.
TEST_P(Entries, AsTheMatcherAnnouncesThem) {
    const EntryCase& row = GetParam();
    const std::set<Win> expected = !row.digits.empty() && row.digits.size() <= PostcardDigits
                                       ? std::set<Win>{{row.digits, row.prize}}
                                       : std::set<Win>{};
    EXPECT_EQ(MatcherWins({FromUtf8(row.entry)}), expected);
}

// Each entry reaches the matcher from a list file as it is: on a line of its
// own, or in quotes where the reader would drop its blanks, split it or find
// no record.
TEST_P(Entries, ComeThroughTheLoaderWhole) {
    const std::string& entry = GetParam().entry;
    const bool bare = !entry.empty() && !std::isspace(static_cast<unsigned char>(entry.front())) &&
                      !std::isspace(static_cast<unsigned char>(entry.back())) &&
                      entry.find_first_of("\r\n,\"") == std::string::npos;
    TempWorkingFolder folder;
    folder.Write("pikarin.dat",
                 "\xEF\xBB\xBFtitle\r\n" + (bare ? entry : '"' + entry + '"') + "\r\n");
    const WinningList list = LoadWinningList();
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(ToUtf8(list.Entries[0]), entry);
    EXPECT_EQ(JudgeEntry(list.Entries[0]).reason, GetParam().reason);
}

const std::string SevenDigits = "3180621";

INSTANTIATE_TEST_SUITE_P(
    Rows, Entries,
    testing::Values(
        EntryCase{"Wins", "三等 84", None, "三等", "84"},
        EntryCase{"SixDigits", "一等 455756", None, "一等", "455756"},
        EntryCase{"LongPrizeNameAnnouncesTwoCharacters", "特別賞 246810", None, "特別", "246810"},
        EntryCase{"ANumberBeforeThePrizeIsNoNumberOfIt", "2026 一等 455756", None, "20", "455756"},
        EntryCase{"LowerPrizeOfFourDigits", "二等 5037", None, "二等", "5037"},
        EntryCase{"HalfWidthKanaAreText", "ｲｯﾄｳ 455756", None, "ｲｯ", "455756"},
        EntryCase{"FullWidthBlankEarlierDoesNotMatter", "三等　 84", None, "三等", "84"},
        EntryCase{"OneCharacterPrizeNameTakesTheBlank", "A 84", None, "A ", "84", true},
        EntryCase{"NothingBeforeTheBlank", " 84", None, " 8", "84", true},
        EntryCase{"EmptyRecord", "", EmptyRecord, "", "", false, "「,」"},
        EntryCase{"SevenDigits", "一等 " + SevenDigits, MoreDigitsThanAPostcard, "一等",
                  SevenDigits, false, "数字が 7 桁あります"},
        EntryCase{"LongestEntry", "一等 " + std::string(252, '7'), MoreDigitsThanAPostcard, "一等",
                  std::string(252, '7'), false, "252 桁"},
        // What an unclosed quote swallows is still announced, under the first line's prize.
        EntryCase{"QuoteSwallowedTheNextLines", "一等 455756\r\n二等 5037\r\n三等 84",
                  QuoteLeftOpen, "一等", "84", false, "の 2 行"},
        EntryCase{"QuoteSwallowedTheLastLineEnd", "一等 455756\r\n二等 5037\r\n", QuoteLeftOpen, "",
                  "", false, "の 1 行"},
        EntryCase{"HyphenAmongTheDigits", "三等 318-062", NotADigit, "", "", false,
                  "数字の中に「-」があります。「-」は数字ではありません。数字だけを続けて書いて"
                  "ください（例:「三等 318062」）"},
        EntryCase{"LetterBeforeTheDigits", "三等 No84", NotADigit, "", "", false, "「N」"},
        // Only the digits after the last blank win; those before were meant too.
        EntryCase{"BlankInsideTheFirstPrize", "一等 455 756", BlankAmongDigits, "一等", "756",
                  false,
                  "数字の間に半角の空白があります。このままでは最後の 756 だけが当選番号になり、"
                  "下 3 桁が 756 のはがきがどれも「一等」の当たりになります。1 つの番号なら、間を"
                  "詰めて「一等 455756」と書いてください。別々の番号なら、1 行に 1 件ずつ"},
        EntryCase{"BlankInsideALowerPrize", "三等 7 3", BlankAmongDigits, "三等", "3", false,
                  "下 1 桁が 3 のはがきがどれも「三等」の当たりになります。"},
        EntryCase{"FullWidthBlankAmongDigits", "一等 455　756", BlankAmongDigits, "", "", false,
                  "全角の空白（「　」）があります。このままでは当たりになりません。"},
        EntryCase{"NoBreakSpaceAmongDigits", "一等 455\u00A0756", BlankAmongDigits, "", "", false,
                  "ノーブレークスペース（U+00A0）"},
        EntryCase{"TabAmongTheDigits", "三等 31\t8", BlankAmongDigits, "", "", false,
                  "タブがあります"},
        EntryCase{
            "FullWidthCommas", "三等 73，44，84", SeveralNumbers, "", "", false,
            "1 つの記録に 3 つの番号（73、44、84）が全角の「，」で区切って書かれています。"
            "このままでは当たりになりません。1 行に 1 件ずつ、「三等 73」「三等 44」「三等 84」"
            "のように書いてください。"},
        EntryCase{"IdeographicCommaAndFullWidthDigits", "三等 ７３、４４", SeveralNumbers, "", "",
                  false, "（73、44）が「、」で区切って"},
        EntryCase{"BlanksBetweenThreeNumbers", "三等 73 44 84", SeveralNumbers, "三等", "84", false,
                  "最後の 84 だけが当選番号になり"},
        EntryCase{"FullWidthBlanksBetweenNumbers", "三等　73　44　84", SeveralNumbers, "", "",
                  false, "「三等 73」「三等 44」「三等 84」"},
        EntryCase{"TooManyDigitsForOneNumber", "二等 5037 1234", SeveralNumbers, "二等", "1234",
                  false, "（5037、1234）"},
        EntryCase{"FirstPrizeDigitDropped", "一等 45575", ShortFirstPrize, "一等", "45575", false,
                  "「一等」の数字が 5 桁しかありません。近年の一等は 6 桁です（5 桁の年もありまし"
                  "た）。このままでは下 5 桁が 45575 のはがきがどれも「一等」の当たりになります。"},
        EntryCase{"FirstPrizeOfOneDigit", "一等 6", ShortFirstPrize, "一等", "6", false, "1 桁"},
        EntryCase{"UndecodedBytes", "荳\uFFFD遲\uFFFD 455756", UnreadableText, "荳\uFFFD", "455756",
                  false,
                  "読めない文字があります: 「\uFFFD」（読めなかったバイト）。ファイル全体を UTF-8 "
                  "で保存し直してください。"},
        EntryCase{"PrivateUseCharacter", "\uE000等 84", UnreadableText, "\uE000等", "84", false,
                  "私用の文字（U+E000）"},
        EntryCase{"ControlCharacter", "三等\x7F 84", UnreadableText, "三等", "84", false,
                  "制御文字（U+007F）"},
        EntryCase{"FullWidthBlank", "三等　84", FullWidthBlank},
        EntryCase{"OneByteBlankBeforeAFullWidthOne", "三等 　84", FullWidthBlank},
        EntryCase{"FullWidthBlankAndDigits", "三等　８４", FullWidthBlankAndDigits},
        EntryCase{"FullWidthDigits", "三等 ８４", FullWidthDigits},
        EntryCase{"OneFullWidthDigitLast", "三等 8４", FullWidthDigits},
        EntryCase{"OneFullWidthDigitFirst", "三等 ４8", FullWidthDigits},
        EntryCase{"NoBlank", "三等84", NoBlankBeforeDigits},
        EntryCase{"DigitsOnly", "84", NoBlankBeforeDigits},
        // Long enough to lie outside the string itself, where a read before
        // its first character is seen by the sanitizers.
        EntryCase{"DigitsOnlyLong", std::string(40, '8'), NoBlankBeforeDigits},
        EntryCase{"FullWidthDigitsOnly", "８４", NoBlankBeforeDigits},
        EntryCase{"TabBeforeTheDigits", "三等\t84", NotABlankBeforeDigits, "", "", false,
                  "ではなく、タブです。"},
        EntryCase{"NoBreakSpaceBeforeTheDigits", "三等\u00A084", NotABlankBeforeDigits, "", "",
                  false,
                  "数字のすぐ前にあるのは半角の空白ではなく、ノーブレークスペース（U+00A0）です。"
                  "見た目は空白でも、このままでは当たりになりません。半角の空白に書き換えてくださ"
                  "い（例:「三等 84」）。"},
        EntryCase{"ThinSpaceBeforeTheDigits", "三等\u200984", NotABlankBeforeDigits, "", "", false,
                  "空白に見える文字（U+2009）"},
        EntryCase{"NothingAfterTheBlank", "三等 ", EndsInBlank},
        EntryCase{"FullWidthBlankAfterTheDigits", "三等 84　", EndsInBlank},
        EntryCase{"TabAfterTheDigits", "三等 84\t", EndsInBlank},
        EntryCase{"BlankOnly", " ", EndsInBlank},
        EntryCase{"TextOnly", "当選番号一覧", NoDigitsAtEnd},
        EntryCase{"LetterAfterTheDigits", "三等 84a", NoDigitsAtEnd},
        EntryCase{"KanjiNumerals", "三等 八四", NoDigitsAtEnd}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    std::string title;
    NeverWinReason reason;
    std::string explained = "";
};
void PrintTo(const TitleCase& row, std::ostream* out) { *out << row.name; }

class Titles : public testing::TestWithParam<TitleCase> {};

TEST_P(Titles, AreJudgedForTheMistakesOfATitle) {
    const RecordVerdict verdict = JudgeTitle(FromUtf8(GetParam().title));
    EXPECT_EQ(verdict.reason, GetParam().reason);
    EXPECT_EQ(verdict.explanation.empty(), GetParam().reason == None) << verdict.explanation;
    EXPECT_NE(verdict.explanation.find(GetParam().explained), std::string::npos)
        << verdict.explanation;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Titles,
    testing::Values(
        TitleCase{"Title", "令和8年 年賀はがき当選番号", None},
        TitleCase{"TitleEndingInAYear", "お年玉くじ 2026", None},
        TitleCase{"AnythingGoesInATitle", "三等　８４", None}, TitleCase{"EmptyTitle", "", None},
        TitleCase{"BlanksAmongDigitsInATitle", "令和 8 年 1 2", None},
        TitleCase{"UnreadableTitle", "令和8年\uFFFD", UnreadableText, "「\uFFFD」"},
        TitleCase{"FirstPrizeForATitle", "一等 455756", TitleLooksLikeAnEntry,
                  "1 行目は題名として読まれるので、「一等」の 455756 は当たりになりません。"},
        TitleCase{"SpecialPrizeForATitle", "特別賞 12", TitleLooksLikeAnEntry, "「特別」の 12"},
        TitleCase{"QuoteSwallowedTheEntries", "令和8年\r\n一等 455756\r\n三等 84\r\n",
                  QuoteLeftOpen, "の 2 行がこの記録に入っています"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::optional<std::size_t>> hiddenBy;
};
void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }

class Lists : public testing::TestWithParam<ListCase> {};

TEST_P(Lists, NameTheEntryThatWinsFirstAsTheMatcherDoes) {
    std::vector<std::u16string> entries;
    for (const std::string& entry : GetParam().entries) entries.push_back(FromUtf8(entry));
    std::vector<std::optional<std::size_t>> hiddenBy;
    for (const RecordVerdict& verdict : JudgeList(u"title", entries).entries) {
        hiddenBy.push_back(verdict.hiddenBy);
    }
    EXPECT_EQ(hiddenBy, GetParam().hiddenBy);
    EXPECT_EQ(MatcherWins(entries), PredictedWins(entries));
}

constexpr std::nullopt_t NotHidden = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Rows, Lists,
    testing::Values(
        ListCase{"TheExample",
                 {"一等 455756", "二等 5037", "三等 73", "三等 44", "三等 84"},
                 {NotHidden, NotHidden, NotHidden, NotHidden, NotHidden}},
        ListCase{"SameDigitsOnlyTheFirstWins", {"一等 123", "二等 123"}, {NotHidden, 0}},
        ListCase{"SameDigitsAndPrizeOnlyTheFirstWins", {"三等 84", "三等 84"}, {NotHidden, 0}},
        ListCase{
            "ShorterDigitsEndingTheLongerWinFirst", {"一等 123484", "三等 84"}, {1, NotHidden}},
        ListCase{"OneDigitEndingWinsFirst", {"一等 123454", "五等 4"}, {1, NotHidden}},
        ListCase{"ShorterDigitsElsewhereHideNothing",
                 {"一等 184123", "三等 84"},
                 {NotHidden, NotHidden}},
        ListCase{"AnEntryThatCannotWinHidesNothing",
                 {"三等　84", "一等 123484"},
                 {NotHidden, NotHidden}},
        ListCase{"TheShortestEndingIsAnnounced",
                 {"一等 123484", "二等 3484", "三等 84", "四等 84"},
                 {2, 2, NotHidden, 2}},
        ListCase{"WhatAQuoteSwallowedHidesAnother",
                 {"一等 455756\r\n三等 84", "三等 84"},
                 {NotHidden, 0}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Reasons that only the whole list shows.
struct ListReasonCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<NeverWinReason> reasons;
    // A fact that the last entry's explanation must give.
    std::string explained = "";
};
void PrintTo(const ListReasonCase& row, std::ostream* out) { *out << row.name; }

class ListReasons : public testing::TestWithParam<ListReasonCase> {};

TEST_P(ListReasons, AreJudgedAgainstTheOtherEntries) {
    std::vector<std::u16string> entries;
    for (const std::string& entry : GetParam().entries) entries.push_back(FromUtf8(entry));
    const ListVerdict verdict = JudgeList(u"title", entries);
    std::vector<NeverWinReason> reasons;
    for (const RecordVerdict& entry : verdict.entries) reasons.push_back(entry.reason);
    EXPECT_EQ(reasons, GetParam().reasons);
    EXPECT_NE(verdict.entries.back().explanation.find(GetParam().explained), std::string::npos)
        << verdict.entries.back().explanation;
}

// "三等 10" and on: distinct entries that all win.
std::vector<std::string> Entries(int n, std::vector<std::string> more = {}) {
    std::vector<std::string> entries;
    for (int i = 0; i < n; ++i) entries.push_back("三等 " + std::to_string(10 + i));
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

std::vector<NeverWinReason> Clean(int n, std::vector<NeverWinReason> more = {}) {
    std::vector<NeverWinReason> reasons(n, None);
    reasons.insert(reasons.end(), more.begin(), more.end());
    return reasons;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListReasons,
    testing::Values(
        ListReasonCase{"DigitDroppedInALowerPrize",
                       {"一等 455756", "三等 73", "三等 44", "三等 8"},
                       {None, None, None, ShorterThanItsClass},
                       "同じ「三等」の 3 番目の記録（2 件目の当選番号）「三等 73」は 2 桁ですが、"
                       "この記録は 1 桁です。数字が抜けていないか確かめてください。このままでは下 "
                       "1 桁が 8 のはがきがどれも「三等」の当たりになります。"},
        ListReasonCase{"ShorterThanTheLongestOfItsClass",
                       {"二等 37", "二等 5037", "二等 037"},
                       {ShorterThanItsClass, None, ShorterThanItsClass},
                       "「二等 5037」は 4 桁ですが、この記録は 3 桁です。"},
        ListReasonCase{"PrizesOfDifferentLengths",
                       {"一等 455756", "二等 5037", "三等 73"},
                       {None, None, None}},
        ListReasonCase{
            "SameLengthsInAClass", {"三等 73", "三等 44", "三等 84"}, {None, None, None}},
        ListReasonCase{
            "OnlyAnEntryAsMeantIsCompared", {"三等 73，44", "三等 8"}, {SeveralNumbers, None}},
        ListReasonCase{"TwelveEntries", Entries(12), Clean(12)},
        ListReasonCase{"ThirteenEntries", Entries(12, {"三等 84"}), Clean(12, {PastMostEntries}),
                       "これは 13 件目です。当選番号は 12 件までで、13 件目があるとピカリンはエ"
                       "ラーを出して起動しません。"},
        ListReasonCase{"PastTheTwelfthTheUsualMistakeToo", Entries(12, {"三等 84", "三等 7 3"}),
                       Clean(12, {PastMostEntries, PastMostEntries}), "これは 14 件目です。"},
        ListReasonCase{"PastTheTwelfthTheUsualMistakeIsToldToo", Entries(12, {"三等　84"}),
                       Clean(12, {PastMostEntries}),
                       "またこの記録には、次の誤りもあります: 数字の前の空白が全角"}),
    [](const testing::TestParamInfo<ListReasonCase>& info) {
        return std::string(info.param.name);
    });

// The window refuses a list of thirteen: an entry past the twelfth wins
// nothing and hides none of the twelve.
TEST(ListReasons, AnEntryPastTheTwelfthHidesNone) {
    std::vector<std::u16string> entries(11, u"三等 10");
    entries.insert(entries.begin(), u"一等 123484");
    entries.push_back(u"三等 84");
    const ListVerdict verdict = JudgeList(u"title", entries);
    EXPECT_FALSE(verdict.entries[0].hiddenBy);
    EXPECT_EQ(verdict.entries[12].digits, u"");
}

// The file's text as a whole: the encoding it was read in, and what to do.
TEST(TextProblem, NamesTheEncodingReadAndAsksForUtf8) {
    using runtime::TextEncoding;
    struct Row {
        const char* name;
        WinningList list;
        std::string problem;  // empty: none
        NeverWinReason title = None;
    } rows[] = {
        {"MostlyUtf8ReadAsCp932",
         {"/l/pikarin.dat", TextEncoding::Cp932, u"莉､蜥鯉ｼ", {u"荳遲 455756"}, true},
         "このファイルはほとんど UTF-8 で書かれていますが、UTF-8 では読めない所があるので、全体を "
         "Shift_JIS（CP932） として読みました。そのため UTF-8 で書かれた文字はどれも別の文字に化け"
         "ていて、当たりの表示も音も正しくなりません。ファイル全体を UTF-8 "
         "で保存し直してください。"},
        {"UndecodedInCp932",
         {"/l/pikarin.dat", TextEncoding::Cp932, u"令和8年\uFFFD", {u"一等 455756"}},
         "このファイルを Shift_JIS（CP932） として読みましたが、読めない文字がありました。ファイ"
         "ル全体を UTF-8 で保存し直してください。",
         UnreadableText},
        {"UndecodedInUtf8",
         {"/l/pikarin.dat", TextEncoding::Utf8, u"令和8年", {u"一等 455756\uFFFD"}},
         "このファイルを UTF-8 として読みましたが"},
        {"Clean", {"/l/pikarin.dat", TextEncoding::Cp932, u"令和8年", {u"一等 455756"}}, ""},
    };
    for (const Row& row : rows) {
        const ListVerdict verdict = JudgeList(row.list);
        EXPECT_EQ(verdict.textProblem.empty(), row.problem.empty()) << row.name;
        EXPECT_NE(verdict.textProblem.find(row.problem), std::string::npos)
            << row.name << ": " << verdict.textProblem;
        EXPECT_EQ(verdict.title.reason, row.title) << row.name;
    }
    // From no file, the encoding is not in question.
    EXPECT_EQ(JudgeList(u"令和8年\uFFFD", {}).textProblem, "");
    EXPECT_NE(JudgeEntry(u"一等 455756\uFFFD").explanation.find("UTF-8 で保存し直して"),
              std::string::npos);
}

// A sound is missing: a note naming the file and the silent win or miss.
TEST(MissingSounds, AreNotesNamingTheFileAndWhatIsSilent) {
    const std::set<std::u16string> there{u"santou.wav", u"chi.wav"};
    const list::SoundFiles sounds{[](const std::u16string& prize) {
                                      return prize == u"三等"   ? u"santou.wav"
                                             : prize == u"一等" ? u"ichitou.wav"
                                                                : u"atari.wav";
                                  },
                                  [&](const std::u16string& file) { return there.contains(file); }};
    const ListVerdict verdict = JudgeList(
        u"title", {u"一等 455756", u"特別賞 12", u"三等 84", u"A 9", u"二等 3484", u"一等 1 7"});
    EXPECT_EQ(
        list::MissingSounds(verdict, sounds),
        (std::vector<std::string>{
            "注意: 「ichitou.wav」がこのフォルダーにないので、「一等」の当たりは音が鳴りません。",
            "注意: 「atari.wav」がこのフォルダーにないので、「特別」「A 」の当たりは音が鳴りま"
            "せん。"}))
        << "二等 3484 never wins: 三等 84 wins first";
    const std::set<std::u16string> none;
    const list::SoundFiles nothingThere{
        sounds.ofPrize, [&](const std::u16string& file) { return none.contains(file); }};
    const std::vector<std::string> notes =
        list::MissingSounds(JudgeList(u"title", {u"三等 84"}), nothingThere);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1],
              "注意: 「chi.wav」がこのフォルダーにないので、はずれのときに音が鳴りません。");
    EXPECT_TRUE(list::MissingSounds(verdict, {}).empty()) << "no sounds asked about";
}

// The mistakes people make in a list file, read by the real loader.
struct FileCase {
    const char* name;
    std::string file;
    // The record (0 the title) named for the mistake.
    std::optional<std::size_t> record = std::nullopt;
    NeverWinReason reason = None;
};
void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class ListFiles : public testing::TestWithParam<FileCase> {};

TEST_P(ListFiles, NameTheRecordWithTheMistakeAndAgreeWithTheMatcher) {
    TempWorkingFolder folder;
    folder.Write("pikarin.dat", GetParam().file);
    const WinningList list = LoadWinningList();
    const ListVerdict verdict = JudgeList(list.Title, list.Entries);
    std::vector<RecordVerdict> records{verdict.title};
    records.insert(records.end(), verdict.entries.begin(), verdict.entries.end());
    std::optional<std::size_t> named;
    for (std::size_t record = 0; record < records.size(); ++record) {
        if (records[record].reason == None && !records[record].hiddenBy) continue;
        EXPECT_FALSE(named) << "a second record named: " << record;
        named = record;
        EXPECT_EQ(records[record].reason, GetParam().reason);
    }
    EXPECT_EQ(named, GetParam().record);
    EXPECT_EQ(MatcherWins(list.Entries), PredictedWins(list.Entries));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListFiles,
    testing::Values(FileCase{"Clean", "令和8年 年賀はがき当選番号\r\n一等 455756\r\n三等 84\r\n"},
                    FileCase{"TitleForgotten", "一等 455756\r\n二等 5037\r\n三等 84\r\n", 0,
                             TitleLooksLikeAnEntry},
                    FileCase{"SevenDigits", "令和8年\r\n一等 3180621\r\n三等 84\r\n", 1,
                             MoreDigitsThanAPostcard},
                    FileCase{"ClosingQuoteMissing",
                             "令和8年\r\n\"一等 455756\r\n二等 5037\r\n三等 84\r\n", 1,
                             QuoteLeftOpen},
                    FileCase{"StrayQuoteInTheTitle", "\"令和8年\r\n一等 455756\r\n三等 84\r\n", 0,
                             QuoteLeftOpen},
                    FileCase{"HyphenAmongTheDigits", "令和8年\r\n一等 455756\r\n三等 318-062\r\n",
                             2, NotADigit},
                    FileCase{"OneEntry", "令和8年\r\n一等 455756\r\n"}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(RandomLists, WinAsJudged) {
    std::mt19937 random(20261214);
    auto pick = [&](const std::vector<std::string>& options) {
        return options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
    };
    const std::vector<std::string> fronts{"一等 ", "二等 ", "三等　",  "三等", "",
                                          " ",     "A ",    "特別賞 ", "x 1 ", "四等\t"};
    const std::vector<std::string> digits{"1", "2", "1", "2", "１", "-"};
    const std::vector<std::string> ends{"", "", "", "", " ", "　", "a", "\r\n三等 2"};
    for (int list = 0; list < 400; ++list) {
        std::vector<std::u16string> entries;
        const int count = std::uniform_int_distribution<int>(0, 6)(random);
        std::string shown;
        for (int i = 0; i < count; ++i) {
            std::string entry = pick(fronts);
            const int length = std::uniform_int_distribution<int>(0, 8)(random);
            for (int d = 0; d < length; ++d) entry += pick(digits);
            entry += pick(ends);
            entries.push_back(FromUtf8(entry));
            shown += "[" + entry + "]";
        }
        ASSERT_EQ(MatcherWins(entries), PredictedWins(entries)) << shown;
        for (const RecordVerdict& verdict : JudgeList(u"title", entries).entries) {
            EXPECT_NE(verdict.reason, Unexplained) << shown;
        }
    }
}

}  // namespace
