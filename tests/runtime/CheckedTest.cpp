#include <gtest/gtest.h>

#include "Raised.h"
#include "runtime/Checked.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"

using runtime::Byte;
using runtime::ErrorKind;
using runtime::RuntimeError;

namespace {

TEST(Byte, HoldsZeroTo255AndOverflowsOutside) {
    Byte value = 254;
    value = value + 1;
    EXPECT_EQ(value, 255);
    EXPECT_EQ(KindRaised([&] { value = value + 1; }), ErrorKind::Overflow);
    EXPECT_EQ(value, 255) << "a failed store leaves the old value";
    Byte zero;
    EXPECT_EQ(KindRaised([&] { zero = zero - 1; }), ErrorKind::Overflow);
}

TEST(SlotTable, TakesSlotsZeroToTwelveOnly) {
    runtime::SlotTable<std::u16string, 12> table;
    table[0] = u"zero";
    table[12] = u"twelve";
    EXPECT_EQ(table[12], u"twelve");
    EXPECT_EQ(KindRaised([&] { table[13] = u"x"; }), ErrorKind::SubscriptOutOfRange);
    EXPECT_EQ(KindRaised([&] { (void)table[-1]; }), ErrorKind::SubscriptOutOfRange);
}

TEST(Strings, PositionsCountCharactersFromOne) {
    std::u16string entry = u"一等 56";
    EXPECT_EQ(runtime::Len(entry), 5);
    EXPECT_EQ(runtime::Mid(entry, 1, 1), u"一");
    EXPECT_EQ(runtime::Mid(entry, 5, 1), u"6");
    EXPECT_EQ(runtime::Mid(entry, 6, 1), u"");
    EXPECT_EQ(runtime::Left(entry, 2), u"一等");
    EXPECT_EQ(runtime::Left(u"特", 2), u"特");
    EXPECT_EQ(KindRaised([&] { runtime::Mid(entry, 0, 1); }), ErrorKind::InvalidArgument);
    EXPECT_EQ(runtime::DecimalText(12), u"12");
    EXPECT_EQ(runtime::Chr(55), u"7");
}

TEST(RuntimeError, MessageNamesTheErrorAndItsNumber) {
    RuntimeError error(ErrorKind::FileNotFound, "詳細");
    std::string message = error.what();
    EXPECT_NE(message.find("53"), std::string::npos) << message;
    EXPECT_NE(message.find("ファイルが見つかりません"), std::string::npos) << message;
    EXPECT_NE(message.find("詳細"), std::string::npos) << message;
}

}  // namespace
