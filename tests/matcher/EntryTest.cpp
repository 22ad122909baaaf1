#include <gtest/gtest.h>

#include <string>

#include "Utf8.h"
#include "matcher/Entry.h"
#include "runtime/Strings.h"

using matcher::MakeEntry;
using matcher::SplitEntry;
using runtime::ToUtf8;

namespace {

struct SplitCase {
    const char* name;
    const char* entry;
    const char* prize;
    const char* digits;  // empty: the entry never wins
    const char* writtenPrize;
};
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesThePrizeAnnouncedAndTheDigitsThatWin) {
    const SplitCase& row = GetParam();
    const std::u16string entry = FromUtf8(row.entry);
    const matcher::EntryParts parts = SplitEntry(entry);
    EXPECT_EQ(ToUtf8(parts.prize), row.prize);
    EXPECT_EQ(ToUtf8(parts.digits), row.digits);
    EXPECT_EQ(ToUtf8(parts.writtenPrize), row.writtenPrize);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Split,
    testing::Values(
        SplitCase{"Entry", "三等 84", "三等", "84", "三等"},
        SplitCase{"ZeroAndNineAreDigits", "二等 9050", "二等", "9050", "二等"},
        SplitCase{"LongPrizeIsCutForTheAnnouncement", "特別賞 77", "特別", "77", "特別賞"},
        SplitCase{"ShortPrizeTakesTheBlankWithIt", "A 84", "A ", "84", "A"},
        SplitCase{"NothingBeforeTheBlank", " 84", " 8", "84", ""},
        SplitCase{"OnlyTheLastWordCounts", "三等 1 23", "三等", "23", "三等 1"},
        SplitCase{"MoreDigitsThanAPostcardStillWin", "一等 3180621", "一等", "3180621", "一等"},
        SplitCase{"FullWidthBlank", "三等　84", "三等", "", ""},
        SplitCase{"Tab", "三等\t84", "三等", "", ""},
        SplitCase{"NoBlank", "三等84", "三等", "", ""}, SplitCase{"DigitsOnly", "84", "84", "", ""},
        SplitCase{"FullWidthDigits", "三等 ８４", "三等", "", ""},
        SplitCase{"LetterAfterTheDigits", "三等 84a", "三等", "", ""},
        SplitCase{"BlankAtTheEnd", "三等 ", "三等", "", ""}, SplitCase{"Empty", "", "", "", ""},
        SplitCase{"OneCharacter", "x", "x", "", ""}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct MakeCase {
    const char* name;
    const char* prize;
    const char* digits;
    const char* entry;
};
void PrintTo(const MakeCase& row, std::ostream* out) { *out << row.name; }

class Make : public testing::TestWithParam<MakeCase> {};

// What an editor writes is what the matcher wins with.
TEST_P(Make, WritesAnEntryThatSplitsBackIntoItsParts) {
    const MakeCase& row = GetParam();
    const std::u16string entry = MakeEntry(FromUtf8(row.prize), FromUtf8(row.digits));
    EXPECT_EQ(ToUtf8(entry), row.entry);
    const matcher::EntryParts parts = SplitEntry(entry);
    EXPECT_EQ(ToUtf8(parts.digits), row.digits);
    EXPECT_EQ(ToUtf8(parts.writtenPrize), row.prize);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Make,
    testing::Values(MakeCase{"TwoCharacterPrize", "三等", "84", "三等 84"},
                    MakeCase{"LongPrize", "特別賞", "246810", "特別賞 246810"},
                    MakeCase{"PrizeWithABlank", "お年玉 賞", "05", "お年玉 賞 05"},
                    MakeCase{"OneDigit", "四等", "0", "四等 0"}),
    [](const testing::TestParamInfo<MakeCase>& info) { return std::string(info.param.name); });

}  // namespace
