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
        EntryCase{"OnlyTheDigitsAfterTheLastBlankWin", "三等 8 4", None, "三等", "4"},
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
        EntryCase{"TabAmongTheDigits", "三等 31\t8", NotADigit, "", "", false, "「［タブ］」"},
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
        EntryCase{"TabBeforeTheDigits", "三等\t84", NoBlankBeforeDigits},
        EntryCase{"NoBreakSpaceBeforeTheDigits", "三等\u00A084", NoBlankBeforeDigits},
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
