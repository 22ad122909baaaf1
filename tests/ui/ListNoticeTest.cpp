// What the notice counts and says: the list check's answer for every record,
// never a rule of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "ui/ListNotice.h"

namespace {

struct CountCase {
    const char* name;
    std::string title;
    std::vector<std::string> entries;
    std::size_t amiss;
};
void PrintTo(const CountCase& row, std::ostream* out) { *out << row.name; }

class Count : public testing::TestWithParam<CountCase> {};

TEST_P(Count, IsTheRecordsTheCheckFindsAmiss) {
    const CountCase& row = GetParam();
    list::WinningList list{"pikarin.dat", runtime::TextEncoding::Utf8, FromUtf8(row.title), {}};
    for (const std::string& entry : row.entries) list.Entries.push_back(FromUtf8(entry));
    EXPECT_EQ(ui::RecordsThatWinWrongOrNever(list), row.amiss);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Count,
    testing::Values(CountCase{"EveryEntryWins", "令和8年", {"一等 455756", "三等 84"}, 0},
                    CountCase{"NoEntries", "令和8年", {}, 0},
                    CountCase{"OneBlankFullWidth", "令和8年", {"一等 455756", "三等　84"}, 1},
                    CountCase{
                        "EveryEntryNeverWins", "令和8年", {"三等 ８４", "", "一等 3180621"}, 3},
                    // Found by the matcher's order, not by the entry's text.
                    // Wins, but not as meant: the real 一等 card never does.
                    CountCase{"FirstPrizeDigitDropped", "令和8年", {"一等 45575", "三等 84"}, 1},
                    CountCase{"EntryBehindAnother", "令和8年", {"一等 123484", "三等 84"}, 1},
                    // The title is a record too: a forgotten title line takes the first entry.
                    CountCase{"TitleLooksLikeAnEntry", "一等 455756", {"三等 84"}, 1},
                    CountCase{"TitleAndEntries", "一等 455756", {"三等84", "三等 84"}, 2}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(Text, SaysHowManyAndWhereToLook) {
    const ui::NoticeText one = ui::ListNoticeText(1);
    const ui::NoticeText twelve = ui::ListNoticeText(12);
    EXPECT_EQ(one.summary, QStringLiteral("当選番号の一覧に誤りがあります"));
    EXPECT_EQ(twelve.summary, one.summary);
    EXPECT_TRUE(one.body.contains(QStringLiteral("記録が 1 件あります"))) << one.body.toStdString();
    EXPECT_TRUE(twelve.body.contains(QStringLiteral("記録が 12 件あります")))
        << twelve.body.toStdString();
    EXPECT_TRUE(one.body.contains(QStringLiteral("「当選番号一覧を確かめる」")))
        << one.body.toStdString();
    EXPECT_EQ(ui::CheckActionLabel(), QStringLiteral("当選番号一覧を確かめる"));
}

}  // namespace
