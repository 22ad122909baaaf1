#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "runtime/Strings.h"
#include "ui/CheckCommand.h"

using list::WinningList;

namespace {

using runtime::TextEncoding;

struct ReportCase {
    const char* name;
    std::vector<std::string> entries;
    int status;
    std::vector<std::string> parts;  // each in the report
};
void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, NamesEveryRecordWithWhatItDoes) {
    WinningList list{"/lists/pikarin.dat", TextEncoding::Cp932, u"令和8年", {}};
    for (const std::string& entry : GetParam().entries) list.Entries.push_back(FromUtf8(entry));
    const ui::CheckReport report = ui::DescribeList(list);
    EXPECT_EQ(report.status, GetParam().status) << report.text;
    EXPECT_TRUE(report.text.starts_with(
        "ファイル: /lists/pikarin.dat\n文字コード: Shift_JIS（CP932）\n1 番目の記録（題名）: "
        "「令和8年」\n"))
        << report.text;
    for (const std::string& part : GetParam().parts) {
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
                    "2 件の当選番号はどれも当たりになります。\n"}},
        ReportCase{"EntriesThatNeverWinSayWhy",
                   {"一等 455756", "三等　84", "三等 ８４", ""},
                   1,
                   {"3 番目の記録（2 件目の当選番号）: 「三等　84」\n"
                    "  当たりになりません: 数字の前の空白が全角（「　」）です。",
                    "4 番目の記録（3 件目の当選番号）: 「三等 ８４」\n"
                    "  当たりになりません: 数字が全角です。",
                    "5 番目の記録（4 件目の当選番号）: 「」\n  当たりになりません: 空の記録です",
                    "当たりにならない当選番号があります（3 番目、4 番目、5 番目の記録）。\n"}},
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
        ReportCase{"LineEndsInAQuotedEntryShowAsPictures",
                   {"三等\r\n 84"},
                   0,
                   {"「三等\u240D\u240A 84」\n"}}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(Report, NamesUtf8) {
    const ui::CheckReport report =
        ui::DescribeList({"/l/pikarin.dat", TextEncoding::Utf8, u"", {}});
    EXPECT_NE(report.text.find("文字コード: UTF-8\n"), std::string::npos) << report.text;
}

}  // namespace
