#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "list/CheckReport.h"
#include "list/ListCheck.h"
#include "runtime/Strings.h"

using list::WinningList;

namespace {

using runtime::TextEncoding;

const std::string Header = "ファイル: /lists/pikarin.dat\n文字コード: Shift_JIS（CP932）\n";

WinningList List(const std::string& title, const std::vector<std::string>& entries) {
    WinningList list{"/lists/pikarin.dat", TextEncoding::Cp932, FromUtf8(title), {}};
    for (const std::string& entry : entries) list.Entries.push_back(FromUtf8(entry));
    return list;
}

struct ReportCase {
    const char* name;
    std::vector<std::string> entries;
    int status;
    std::vector<std::string> parts;  // each in the report
    std::string title = "令和8年";
};
void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, NamesEveryRecordWithWhatItDoes) {
    const ReportCase& row = GetParam();
    const list::CheckReport report = list::DescribeList(List(row.title, row.entries));
    EXPECT_EQ(report.status, row.status) << report.text;
    EXPECT_TRUE(report.text.starts_with(
        Header + "1 番目の記録（題名）: " + list::Quoted(FromUtf8(row.title)) + "\n"))
        << report.text;
    for (const std::string& part : row.parts) {
        EXPECT_NE(report.text.find(part), std::string::npos) << part << "\nin\n" << report.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Report,
    testing::Values(
        ReportCase{"EveryEntryWins",
                   {"一等 455756", "特別賞 84"},
                   0,
                   {"2 番目の記録（1 件目の当選番号）: 「一等 455756」\n"
                    "  当たり: 下 6 桁が 455756 のはがきは「一等」\n",
                    "3 番目の記録（2 件目の当選番号）: 「特別賞 84」\n"
                    "  当たり: 下 2 桁が 84 のはがきは「特別」\n",
                    "当選番号は 2 件で、どれも当たりになります。\n"}},
        ReportCase{"OneEntryWins", {"一等 455756"}, 0, {"当選番号は 1 件で、当たりになります。\n"}},
        ReportCase{"EntriesThatNeverWinSayWhy",
                   {"一等 455756", "三等　84", "三等 ８４", ""},
                   1,
                   {"3 番目の記録（2 件目の当選番号）: 「三等　84」\n"
                    "  当たりになりません: 数字の前の空白が全角（「　」）です。",
                    "4 番目の記録（3 件目の当選番号）: 「三等 ８４」\n"
                    "  当たりになりません: 数字が全角です。",
                    "5 番目の記録（4 件目の当選番号）: 「」\n  当たりになりません: 空の記録です",
                    "当たりにならない当選番号があります（3 番目、4 番目、5 番目の記録）。\n"}},
        ReportCase{"SevenDigitsNeverWin",
                   {"一等 3180621"},
                   1,
                   {"2 番目の記録（1 件目の当選番号）: 「一等 3180621」\n"
                    "  当たりになりません: 数字が 7 桁あります。はがきの番号は 6 桁なので"}},
        ReportCase{"EntryBehindAnotherIsAWarningAndFails",
                   {"一等 123484", "三等 84"},
                   1,
                   {"2 番目の記録（1 件目の当選番号）: 「一等 123484」\n"
                    "  警告: この記録は当たりになりません。番号が 84 で終わるはがきは、どれも先に "
                    "3 番目の記録（2 件目の当選番号）「三等 84」で「三等」の当たりになります。\n",
                    "（2 番目の記録）"}},
        ReportCase{"ShortPrizeNameIsAWarningOnly",
                   {"A 84"},
                   0,
                   {"  当たり: 下 2 桁が 84 のはがきは「A 」\n"
                    "  警告: 賞の名前が 2 文字より短いので、当たりは「A 」と知らされます。\n"}},
        ReportCase{"NoEntryFails", {}, 1, {"当選番号が 1 件もないので"}},
        ReportCase{"QuoteLeftOpenShowsTheLineEndsInWords",
                   {"三等 73\r\n三等 84"},
                   1,
                   {"「三等 73［改行］三等 84」\n  当たりになりません: 先頭の「\"」が"}},
        ReportCase{"TitleForgotten",
                   {"二等 5037"},
                   1,
                   {"1 番目の記録（題名）: 「一等 455756」\n  当たりになりません: 1 行目は題名",
                    "（1 番目の記録）"},
                   "一等 455756"},
        // The entries all went into the title: the quote is told, not a list without entries.
        ReportCase{"QuoteLeftOpenInTheTitle",
                   {},
                   1,
                   {"  当たりになりません: 先頭の「\"」が同じ行で閉じられていないので、次の「\"」"
                    "まで（なければファイルの終わりまで）の 1 行がこの記録に入っています。",
                    "当たりにならない当選番号があります（1 番目の記録）。\n"},
                   "令和8年\r\n三等 84"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(Report, TellsNoMissingEntriesWhenTheTitleSwallowedThem) {
    const list::CheckReport report = list::DescribeList(List("令和8年\r\n三等 84", {}));
    EXPECT_EQ(report.text.find("1 件もない"), std::string::npos) << report.text;
}

TEST(Report, NamesUtf8) {
    const list::CheckReport report =
        list::DescribeList({"/l/pikarin.dat", TextEncoding::Utf8, u"", {}});
    EXPECT_NE(report.text.find("文字コード: UTF-8\n"), std::string::npos) << report.text;
}

// The window puts the conclusion and the records to mend before the whole report.
TEST(Report, ProblemsFirstForTheWindow) {
    const list::CheckReport failing =
        list::DescribeList(List("令和8年", {"一等 455756", "三等　84", "三等 8-4"}));
    const std::string entry2 = "3 番目の記録（2 件目の当選番号）: 「三等　84」\n";
    const std::string entry3 = "4 番目の記録（3 件目の当選番号）: 「三等 8-4」\n";
    const std::string& shown = failing.problemsFirst;
    EXPECT_TRUE(
        shown.starts_with("当たりにならない当選番号があります（3 番目、4 番目の記録）。\n\n" +
                          entry2 + "  当たりになりません: 数字の前の空白が全角"))
        << shown;
    EXPECT_LT(shown.find(entry3), shown.find(Header)) << shown;
    // Then the whole report, its conclusion already said.
    const std::string& text = failing.text;
    EXPECT_TRUE(shown.ends_with("\n\n" + text.substr(0, text.rfind("当たりにならない")))) << shown;

    const list::CheckReport clean = list::DescribeList(List("令和8年", {"一等 455756"}));
    EXPECT_EQ(clean.problemsFirst, "当選番号は 1 件で、当たりになります。\n\n" + Header +
                                       "1 番目の記録（題名）: 「令和8年」\n"
                                       "2 番目の記録（1 件目の当選番号）: 「一等 455756」\n"
                                       "  当たり: 下 6 桁が 455756 のはがきは「一等」\n");
}

}  // namespace
