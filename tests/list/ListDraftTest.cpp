#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Utf8.h"
#include "list/ListCheck.h"
#include "list/ListDraft.h"
#include "list/ListLoader.h"
#include "matcher/Entry.h"
#include "runtime/Strings.h"

using list::DraftOf;
using list::DraftRow;
using list::EntriesOf;
using list::FileText;
using list::ListDraft;
using list::ProblemsOf;
using runtime::ToUtf8;

namespace {

DraftRow Row(std::string_view prize, std::string_view digits) {
    return {FromUtf8(prize), FromUtf8(digits), std::nullopt};
}
DraftRow AsRead(std::string_view record) { return {{}, {}, FromUtf8(record)}; }

std::string Shown(const ListDraft& draft) {
    std::string shown = "[" + ToUtf8(draft.title) + "]";
    for (const DraftRow& row : draft.rows) {
        shown += row.asRead ? " {" + ToUtf8(*row.asRead) + "}"
                            : " (" + ToUtf8(row.prize) + "|" + ToUtf8(row.digits) + ")";
    }
    return shown;
}

ListDraft WithoutBlankRows(ListDraft draft) {
    std::erase_if(draft.rows, [](const DraftRow& row) { return row.IsBlank(); });
    return draft;
}

// Writes the draft's file and reads it back as a start would, then in the form again.
void ExpectRoundTrip(const ListDraft& draft) {
    ASSERT_TRUE(ProblemsOf(draft).empty()) << Shown(draft) << ": " << ProblemsOf(draft)[0].text;
    TempWorkingFolder folder;
    folder.Write(list::ListFileName, FileText(draft));
    const list::WinningList loaded = list::LoadWinningList();
    EXPECT_EQ(ToUtf8(loaded.Title), ToUtf8(draft.title)) << Shown(draft);
    EXPECT_EQ(loaded.Entries, EntriesOf(draft).entries) << Shown(draft);
    EXPECT_EQ(DraftOf(loaded.Title, loaded.Entries), WithoutBlankRows(draft)) << Shown(draft);
}

struct DraftCase {
    const char* name;
    ListDraft draft;
};
void PrintTo(const DraftCase& row, std::ostream* out) { *out << row.name; }

class Drafts : public testing::TestWithParam<DraftCase> {};

TEST_P(Drafts, ReadBackExactlyAsTheFormShowsThem) { ExpectRoundTrip(GetParam().draft); }

const std::u16string Long(std::size_t length) { return std::u16string(length, u'字'); }

INSTANTIATE_TEST_SUITE_P(
    Rows, Drafts,
    testing::Values(
        DraftCase{"TheYearsList",
                  {u"令和9年 年賀はがき当選番号",
                   {Row("一等", "455756"), Row("二等", "5037"), Row("三等", "73"),
                    Row("三等", "44"), Row("三等", "84")}}},
        DraftCase{"BlankRowsBetween",
                  {u"令和9年", {{}, Row("一等", "455756"), {}, {}, Row("三等", "84"), {}}}},
        DraftCase{"TwelveEntries", {u"t", std::vector<DraftRow>(12, Row("特別賞", "012345"))}},
        // Read as Shift_JIS without the byte-order mark: ĸĳ is ﾄｸ in Shift_JIS.
        DraftCase{"NoJapaneseCharacter", {u"ĸĳ 2027", {Row("ĸĳ", "77"), Row("First", "1")}}},
        DraftCase{"AsciiOnly", {u"Lottery 2027", {Row("First", "123456")}}},
        DraftCase{"TitleWithCommaAndBlanksAtItsEnds", {u" 令和9年, 当選番号 ", {Row("一等", "1")}}},
        DraftCase{"TitleWithQuoteInside", {u"令和\"9\"年", {Row("一等", "1")}}},
        DraftCase{"PrizeWithBlankAndQuoteInside", {u"t", {Row("特別 \"賞\"", "2468")}}},
        DraftCase{"SevenDigits", {u"t", {Row("一等", "3180621")}}},
        DraftCase{"LongestRecords",
                  {Long(255), {Row(ToUtf8(Long(248)), "123456"), AsRead(ToUtf8(Long(255)))}}},
        DraftCase{"RecordsTheFormCannotShow",
                  {u"t",
                   {AsRead("三等　84"), AsRead("三等 ８４"), AsRead("三等 84a"), AsRead("84"),
                    AsRead("三等  84"), AsRead(""), AsRead("x,y"), AsRead("一等 1\r\n二等 2\r\n"),
                    AsRead("  padded\t"), AsRead("a \"quote\""), AsRead("三等 73，44，84")}}}),
    [](const testing::TestParamInfo<DraftCase>& info) { return std::string(info.param.name); });

TEST(DraftFile, IsUtf8WithLineFeedsAndNoMarkForAJapaneseList) {
    EXPECT_EQ(FileText({u"令和9年", {Row("一等", "455756"), {}, Row("三等", "84")}}),
              "令和9年\n一等 455756\n三等 84\n");
    EXPECT_EQ(FileText({u"ĸĳ", {Row("ĸĳ", "77")}}), "\xEF\xBB\xBFĸĳ\nĸĳ 77\n");
    EXPECT_EQ(FileText({u"t", {AsRead("x,y"), AsRead("")}}), "t\n\"x,y\"\n\"\"\n");
}

// Every list the form can express: prize classes of one length of digits
// each, no number that ends another. The loader reads back what the form
// shows, and the check finds every entry winning as the row says.
TEST(RandomDrafts, ReadBackAndWinAsShown) {
    std::mt19937 random(20270101);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::vector<std::u16string> prizes{u"一等",       u"二等",   u"三等",
                                             u"四等",       u"特別賞", u"ふるさと小包",
                                             u"切手シート", u"A賞",    u"Ｂ賞"};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::size_t> lengths;
        for (std::size_t p = 0; p < prizes.size(); ++p)
            lengths.push_back(p == 0 ? 6 : 2 + below(5));
        ListDraft draft{
            u"令和" + std::u16string(1, static_cast<char16_t>(u'0' + below(10))) + u"年", {}};
        std::vector<std::u16string> numbers;
        const std::size_t rows = below(matcher::MostEntries + 1);
        for (std::size_t r = 0; r < rows; ++r) {
            if (below(4) == 0) {
                draft.rows.push_back({});
                continue;
            }
            const std::size_t p = below(prizes.size());
            std::u16string digits;
            for (std::size_t d = 0; d < lengths[p]; ++d) {
                digits += static_cast<char16_t>(u'0' + below(10));
            }
            const bool endsAnother = std::any_of(numbers.begin(), numbers.end(), [&](auto& n) {
                return n.ends_with(digits) || digits.ends_with(n);
            });
            if (endsAnother) continue;
            numbers.push_back(digits);
            draft.rows.push_back({prizes[p], digits, std::nullopt});
        }
        ExpectRoundTrip(draft);

        const list::DraftEntries entries = EntriesOf(draft);
        const list::ListVerdict verdict = list::JudgeList(draft.title, entries.entries);
        EXPECT_EQ(verdict.title.reason, list::NeverWinReason::None) << Shown(draft);
        for (std::size_t i = 0; i < entries.entries.size(); ++i) {
            const DraftRow& row = draft.rows[entries.rows[i]];
            EXPECT_TRUE(verdict.entries[i].Wins()) << Shown(draft) << " entry " << i;
            EXPECT_EQ(verdict.entries[i].prizeName, row.prize.substr(0, 2)) << Shown(draft);
            EXPECT_EQ(verdict.entries[i].digits, row.digits) << Shown(draft);
        }
    }
}

struct SplitCase {
    const char* name;
    std::string entry;
    DraftRow row;
};
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class Splits : public testing::TestWithParam<SplitCase> {};

TEST_P(Splits, ShowAnEntryAsPrizeAndDigitsOnlyWhenTheFormWritesItBackSo) {
    const SplitCase& row = GetParam();
    const ListDraft draft = DraftOf(u"t", {FromUtf8(row.entry)});
    ASSERT_EQ(draft.rows.size(), 1u);
    EXPECT_EQ(draft.rows[0], row.row) << Shown(draft);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Splits,
    testing::Values(SplitCase{"Usual", "一等 455756", Row("一等", "455756")},
                    SplitCase{"BlankInsideThePrize", "特別 賞 12", Row("特別 賞", "12")},
                    SplitCase{"OneCharacterPrize", "A 1", Row("A", "1")},
                    SplitCase{"TwoBlanks", "三等  84", AsRead("三等  84")},
                    // A blank among the digits: 書き直す joins them.
                    SplitCase{"BlankAmongDigits", "一等 455 756", AsRead("一等 455 756")},
                    SplitCase{"DigitInThePrize", "A1 84", Row("A1", "84")},
                    SplitCase{"FullWidthBlank", "三等　84", AsRead("三等　84")},
                    SplitCase{"FullWidthDigits", "三等 ８４", AsRead("三等 ８４")},
                    SplitCase{"NoPrize", "84", AsRead("84")},
                    SplitCase{"NoDigits", "三等", AsRead("三等")},
                    SplitCase{"Empty", "", AsRead("")},
                    SplitCase{"Comma", "三等,x 84", AsRead("三等,x 84")},
                    SplitCase{"LineEnd", "三等\r\n四等 84", AsRead("三等\r\n四等 84")},
                    SplitCase{"QuoteFirst", "\"三等 84", AsRead("\"三等 84")},
                    SplitCase{"BlankFirst", " 三等 84", AsRead(" 三等 84")}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    ListDraft draft;
    // Which row the one problem is found in; -1 for the title.
    int row;
    std::string said;
};
void PrintTo(const ProblemCase& row, std::ostream* out) { *out << row.name; }

class Problems : public testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreNamedWithTheirRow) {
    const ProblemCase& row = GetParam();
    const std::vector<list::DraftProblem> problems = ProblemsOf(row.draft);
    ASSERT_EQ(problems.size(), 1u) << Shown(row.draft);
    EXPECT_EQ(problems[0].row,
              row.row < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(row.row)));
    EXPECT_NE(problems[0].text.find(row.said), std::string::npos) << problems[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Problems,
    testing::Values(
        ProblemCase{"NoTitle", {u"", {Row("一等", "1")}}, -1, "題名を入力"},
        ProblemCase{"TitleTooLong", {Long(256), {}}, -1, "256 文字"},
        ProblemCase{"TitleWithCommaAndQuote", {u"a,\"b", {}}, -1, "ファイルに書けません"},
        ProblemCase{"TitleStartingWithQuote", {u"\"令和9年", {}}, -1, "ファイルに書けません"},
        ProblemCase{"NoPrize", {u"t", {{}, Row("", "84")}}, 1, "賞の名前を入力"},
        ProblemCase{"NoDigits", {u"t", {Row("三等", "")}}, 0, "数字を入力"},
        ProblemCase{"FullWidthDigitTyped", {u"t", {Row("三等", "８")}}, 0, "半角の 0〜9"},
        ProblemCase{"CommaInThePrize", {u"t", {Row("三,等", "8")}}, 0, "「,」"},
        ProblemCase{"QuoteFirstInThePrize", {u"t", {Row("\"三等", "8")}}, 0, "「\"」"},
        ProblemCase{"BlankAfterThePrize", {u"t", {Row("三等 ", "8")}}, 0, "空白"},
        ProblemCase{"EntryTooLong", {u"t", {Row(ToUtf8(Long(249)), "123456")}}, 0, "256 文字"},
        ProblemCase{"ThirteenEntries",
                    {u"t",
                     [] {
                         std::vector<DraftRow> rows(13, Row("三等", "1"));
                         rows.insert(rows.begin() + 3, DraftRow{});
                         return rows;
                     }()},
                    13,
                    "12 件まで"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

TEST(Problems, NoneForATwelveEntryListWithRecordsKeptAsRead) {
    ListDraft draft{u"t", std::vector<DraftRow>(11, Row("三等", "1"))};
    draft.rows.push_back(AsRead("三等　84"));
    draft.rows.push_back({});
    EXPECT_TRUE(ProblemsOf(draft).empty());
}

struct MendCase {
    const char* name;
    std::string record;
    DraftRow row;
};
void PrintTo(const MendCase& row, std::ostream* out) { *out << row.name; }

class Mends : public testing::TestWithParam<MendCase> {};

TEST_P(Mends, GuessThePrizeAndDigitsMeant) {
    const MendCase& row = GetParam();
    EXPECT_EQ(list::Mended(FromUtf8(row.record)), row.row);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Mends,
    testing::Values(MendCase{"FullWidthBlankAndDigits", "三等　８４", Row("三等", "84")},
                    MendCase{"BlankInsideTheNumber", "一等 455 756", Row("一等", "455756")},
                    MendCase{"NoBlank", "三等84", Row("三等", "84")},
                    MendCase{"NoBreakSpace", "三等\u00A084", Row("三等", "84")},
                    MendCase{"Hyphen", "三等 318-062", Row("三等", "318062")},
                    MendCase{"TrailingText", "三等 84a", Row("三等 84a", "")},
                    // Never joined: 734484 would lose all three numbers.
                    MendCase{"FullWidthCommas", "三等 73，44，84", Row("三等 73，44，", "84")},
                    MendCase{"QuoteLeftOpen", "一等 455756\r\n二等 5037", Row("一等", "455756")},
                    MendCase{"Empty", "", DraftRow{}}),
    [](const testing::TestParamInfo<MendCase>& info) { return std::string(info.param.name); });

}  // namespace
