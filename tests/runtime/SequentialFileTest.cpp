#include <gtest/gtest.h>

#include <vector>

#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"

using runtime::ErrorKind;
using runtime::RuntimeError;
using runtime::SequentialFile;

namespace {

std::vector<std::string> ReadAllRecords(std::string_view bytes) {
    TempWorkingFolder folder;
    folder.Write("list.txt", bytes);
    auto file = SequentialFile::OpenForInput("list.txt");
    std::vector<std::string> records;
    while (!file.AtEnd()) records.push_back(runtime::ToUtf8(file.ReadRecord()));
    return records;
}

struct RecordCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
};
void PrintTo(const RecordCase& row, std::ostream* out) { *out << row.name; }

class RecordReading : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordReading, ReadsTheRecordsOfTheFile) {
    EXPECT_EQ(ReadAllRecords(GetParam().bytes), GetParam().records);
}

const char* const kIchitou = "\x88\xEA\x93\x99";  // 一等 in CP932

INSTANTIATE_TEST_SUITE_P(
    Rules, RecordReading,
    testing::Values(
        RecordCase{"CrLfLines", "title\r\none 1\r\ntwo 2\r\n", {"title", "one 1", "two 2"}},
        RecordCase{"LfLines", "title\none 1\n", {"title", "one 1"}},
        RecordCase{"CrLines", "title\rone 1\r", {"title", "one 1"}},
        RecordCase{"CommaEndsARecord", "a,b\r\nc\r\n", {"a", "b", "c"}},
        RecordCase{"EmptyRecordBetweenCommas", "a,,b\r\n", {"a", "", "b"}},
        RecordCase{"QuotesKeepCommasAndAreDropped", "\"a,b\"\r\nc\r\n", {"a,b", "c"}},
        RecordCase{"QuotedRecordSpansLineEnds", "\"a\r\nb\",c", {"a\r\nb", "c"}},
        RecordCase{"TextAfterClosingQuoteIsDropped", "\"a\"junk,b\r\n", {"a", "b"}},
        RecordCase{"UnclosedQuoteRunsToTheEnd", "\"a,b\r\n", {"a,b\r\n"}},
        RecordCase{"QuoteInsideARecordIsOrdinary", "a\"b\r\n", {"a\"b"}},
        RecordCase{"JapaneseAndFullWidthCommasAreOrdinary",
                   "\x88\xEA\x81\x41\x93\x99\x81\x43x\r\n",  // 一、等，x
                   {"一、等，x"}},
        RecordCase{"FullWidthQuoteIsOrdinary",
                   "\xFA\x57"
                   "a,b\r\n",
                   {"＂a", "b"}},
        RecordCase{
            "BlankLinesHoldNoRecord", "title\r\n\r\n  \r\none 1\r\n\r\n", {"title", "one 1"}},
        RecordCase{"BlanksAndTabsAroundARecordAreDropped",
                   " \ttitle \t\r\n  one 1  \r\n",
                   {"title", "one 1"}},
        RecordCase{"BlanksInsideARecordStay", "one  1\r\n", {"one  1"}},
        RecordCase{"LastRecordWithoutLineEnd", "title\r\none 1", {"title", "one 1"}},
        RecordCase{"OnlyLineEndsHoldNoRecord", "\r\n\r\n", {}},
        RecordCase{"Cp932Entry", std::string(kIchitou) + " 123456\r\n", {"一等 123456"}},
        RecordCase{"Cp932HalfWidthKana", "\xB1\r\n", {"ｱ"}},
        RecordCase{"InvalidCp932ByteBecomesReplacement",
                   "a\xFF"
                   "b\r\n",
                   {"a\uFFFDb"}},
        RecordCase{"Cp932LeadByteWithoutTrail", "a\x88", {"a\uFFFD"}},
        RecordCase{"Utf8File", "一等 123456\r\n二等 5678\r\n", {"一等 123456", "二等 5678"}},
        RecordCase{"Utf8FileWithMark",
                   "\xEF\xBB\xBF"
                   "一等 1\r\n",
                   {"一等 1"}},
        RecordCase{"Utf8MarkWithInvalidByte",
                   "\xEF\xBB\xBF"
                   "a\xFF\r\n",
                   {"a\uFFFD"}},
        RecordCase{"AsciiOnly", "abc 123\r\n", {"abc 123"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(SequentialFile, MissingFileNamesTheFileAndTheFolder) {
    TempWorkingFolder folder;
    try {
        SequentialFile::OpenForInput("pikarin.dat");
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FileNotFound);
        std::string message = error.message();
        EXPECT_NE(message.find("pikarin.dat"), std::string::npos) << message;
        EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
    }
}

TEST(SequentialFile, FolderInPlaceOfTheFileIsAnAccessError) {
    TempWorkingFolder folder;
    std::filesystem::create_directory("pikarin.dat");
    try {
        SequentialFile::OpenForInput("pikarin.dat");
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FileAccess);
    }
}

TEST(SequentialFile, ReadingPastTheEndIsAnError) {
    TempWorkingFolder folder;
    folder.Write("list.txt", "only\r\n\r\n");
    auto file = SequentialFile::OpenForInput("list.txt");
    EXPECT_EQ(file.ReadRecord(), u"only");
    EXPECT_TRUE(file.AtEnd());
    try {
        file.ReadRecord();
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::InputPastEndOfFile);
    }
}

}  // namespace
