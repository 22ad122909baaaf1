#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Raised.h"
#include "TempFolder.h"
#include "list/ListCheck.h"
#include "list/ListLoader.h"
#include "matcher/Entry.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"

using list::ListText;
using list::LoadWinningList;
using list::RecordName;
using list::WinningList;

using runtime::ErrorKind;
using runtime::ToUtf8;

namespace {

class ListLoaderTest : public testing::Test {
protected:
    void Load(std::string_view bytes) {
        folder_.Write("pikarin.dat", bytes);
        list = LoadWinningList();
    }
    std::string Title() const { return ToUtf8(list.Title); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (const std::u16string& entry : list.Entries) entries.push_back(ToUtf8(entry));
        return entries;
    }
    std::optional<runtime::RuntimeError> LoadError(std::string_view bytes) {
        return Raised([&] { Load(bytes); });
    }

    TempWorkingFolder folder_;
    WinningList list;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// "title", then the entries "x 1" to "x n".
std::vector<std::string> NumberedList(int n) {
    std::vector<std::string> lines{"title"};
    for (int i = 1; i <= n; ++i) lines.push_back("x " + std::to_string(i));
    return lines;
}

TEST_F(ListLoaderTest, LoadsTheExampleListsTitleAndFiveEntries) {
    // 当選番号一覧 / 一等 123456 / 二等 5678 / 三等 90 / 四等 47 / 特別賞 246810, in CP932.
    Load(
        "\x93\x96\x91\x49\x94\xD4\x8D\x86\x88\xEA\x97\x97\r\n"
        "\x88\xEA\x93\x99 123456\r\n"
        "\x93\xF1\x93\x99 5678\r\n"
        "\x8E\x4F\x93\x99 90\r\n"
        "\x8E\x6C\x93\x99 47\r\n"
        "\x93\xC1\x95\xCA\x8F\xDC 246810\r\n");
    EXPECT_EQ(Title(), "当選番号一覧");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"一等 123456", "二等 5678", "三等 90", "四等 47",
                                                   "特別賞 246810"}));
    EXPECT_EQ(ToUtf8(ListText(list)),
              "一等 123456\r\n二等 5678\r\n三等 90\r\n四等 47\r\n特別賞 246810\r\n");
}

// --check tells where the list came from and how it was read.
TEST_F(ListLoaderTest, TellsTheFileAndItsEncoding) {
    Load("\x93\x96\x91\x49\r\n\x88\xEA\x93\x99 1\r\n");  // 当選 / 一等 1 in CP932
    EXPECT_EQ(list.File, (folder_.path() / "pikarin.dat").string());
    EXPECT_EQ(list.Encoding, runtime::TextEncoding::Cp932);
    Load("当選\n一等 1\n");
    EXPECT_EQ(list.Encoding, runtime::TextEncoding::Utf8);
}

TEST_F(ListLoaderTest, LoadsTwelveEntries) {
    const std::vector<std::string> lines = NumberedList(12);
    Load(Lines(lines));
    EXPECT_EQ(Entries(), std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST_F(ListLoaderTest, ThirteenthEntryIsRefusedNamingIt) {
    const auto error = LoadError(Lines(NumberedList(13)));
    ASSERT_TRUE(error) << "the list loaded";
    EXPECT_EQ(error->kind(), ErrorKind::SubscriptOutOfRange);
    const std::string message = error->what();
    EXPECT_NE(message.find("13 件目"), std::string::npos) << message;
    // --check names records the same way.
    EXPECT_NE(message.find("の " + RecordName(13) + "は読み込めません"), std::string::npos)
        << message;
}

struct LongRecordCase {
    const char* name;
    std::string bytes;
    std::string names;  // empty: the list loads, with this title and these entries
    std::string title = "";
    std::vector<std::string> entries = {};
};
void PrintTo(const LongRecordCase& row, std::ostream* out) { *out << row.name; }

class LongRecords : public ListLoaderTest, public testing::WithParamInterface<LongRecordCase> {};

TEST_P(LongRecords, LoadUpTo255CharactersAndAreRefusedNamingTheRecordAfter) {
    const LongRecordCase& row = GetParam();
    const auto error = LoadError(row.bytes);
    if (row.names.empty()) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(Title(), row.title);
        EXPECT_EQ(Entries(), row.entries);
        return;
    }
    ASSERT_TRUE(error) << "the list loaded";
    EXPECT_EQ(error->kind(), ErrorKind::Overflow);
    const std::string message = error->what();
    EXPECT_NE(message.find(row.names), std::string::npos) << message;
    EXPECT_NE(message.find("255 文字"), std::string::npos) << message;
}

const std::string Record255 = "a " + std::string(253, '1');

INSTANTIATE_TEST_SUITE_P(
    Limit, LongRecords,
    testing::Values(
        LongRecordCase{"Entry255", Lines({"title", Record255}), "", "title", {Record255}},
        LongRecordCase{"Title255", Lines({Record255, "一等 1"}), "", Record255, {"一等 1"}},
        LongRecordCase{"Entry256", Lines({"title", "ok 1", Record255 + "1"}),
                       "3 番目の記録（2 件目"},
        LongRecordCase{"Title256", Lines({Record255 + "1", "一等 1"}), "1 番目の記録（題名）"},
        LongRecordCase{"TitleOfAMillionCharacters", std::string(1000000, 'x'), "1 番目の記録"},
        LongRecordCase{"UnclosedQuoteInTheTitle",
                       "\"title\r\n" + Lines(std::vector<std::string>(100, "一等 12345")),
                       "1 番目の記録（題名）"}),
    [](const testing::TestParamInfo<LongRecordCase>& info) {
        return std::string(info.param.name);
    });

// The limits of matcher/Entry.h, at them and one past: a list that loads
// is whole, and the refusal names the record and the limit.
struct LimitCase {
    const char* name;
    std::size_t entries;
    std::size_t titleLength = 5;
    std::size_t lastEntryLength = 3;
    bool quoted = false;
    std::optional<ErrorKind> refused = std::nullopt;
    std::size_t namesRecord = 0;
    std::string says = "";
};
void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }

class Limits : public ListLoaderTest, public testing::WithParamInterface<LimitCase> {};

// Blanks and then a digit, so that an unquoted record keeps every character.
std::string RecordOf(std::size_t length) { return std::string(length - 1, ' ') + "1"; }

TEST_P(Limits, HoldAtTheLimitAndRefuseOnePast) {
    const LimitCase& row = GetParam();
    const auto quoted = [&](const std::string& record) {
        return row.quoted ? "\"" + record + "\"" : record;
    };
    std::vector<std::string> lines{quoted("t" + RecordOf(row.titleLength - 1))};
    for (std::size_t i = 1; i < row.entries; ++i) lines.push_back("x " + std::to_string(i));
    lines.push_back(quoted("x" + RecordOf(row.lastEntryLength - 1)));
    const auto error = LoadError(Lines(lines));
    if (!row.refused) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(list.Title.size(), row.titleLength);
        ASSERT_EQ(list.Entries.size(), row.entries);
        EXPECT_EQ(list.Entries.back().size(), row.lastEntryLength);
        return;
    }
    ASSERT_TRUE(error) << "the list loaded";
    EXPECT_EQ(error->kind(), *row.refused);
    const std::string message = error->what();
    for (const std::string& part : {RecordName(row.namesRecord), row.says}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
}

using matcher::LongestRecord;
using matcher::MostEntries;
const std::string MostEntriesText = std::to_string(MostEntries) + " 件まで";
const std::string LongestRecordText = std::to_string(LongestRecord) + " 文字まで";

INSTANTIATE_TEST_SUITE_P(
    Entry, Limits,
    testing::Values(LimitCase{"MostEntries", MostEntries},
                    LimitCase{"OneEntryTooMany", MostEntries + 1, 5, 3, false,
                              ErrorKind::SubscriptOutOfRange, MostEntries + 1, MostEntriesText},
                    LimitCase{"LongestTitle", 1, LongestRecord},
                    LimitCase{"TitleOneTooLong", 1, LongestRecord + 1, 3, false,
                              ErrorKind::Overflow, 0, LongestRecordText},
                    LimitCase{"LongestEntry", MostEntries, 5, LongestRecord},
                    LimitCase{"EntryOneTooLong", MostEntries, 5, LongestRecord + 1, false,
                              ErrorKind::Overflow, MostEntries, LongestRecordText},
                    LimitCase{"LongestQuotedRecords", 1, LongestRecord, LongestRecord, true},
                    LimitCase{"QuotedEntryOneTooLong", 1, 5, LongestRecord + 1, true,
                              ErrorKind::Overflow, 1, LongestRecordText}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(ListLoaderTest, CommaBeforeTheLineEndAddsAnEmptyEntryThatShowsAsAnEmptyLine) {
    Load("title\r\n三等 73,\r\n三等 44\r\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"三等 73", "", "三等 44"}));
    EXPECT_EQ(ToUtf8(ListText(list)), "三等 73\r\n\r\n三等 44\r\n");
}

TEST_F(ListLoaderTest, EmptyEntryCountsTowardsTheTwelve) {
    std::vector<std::string> lines = NumberedList(12);
    lines[5] += ",";
    EXPECT_EQ(KindRaised([&] { Load(Lines(lines)); }), ErrorKind::SubscriptOutOfRange);
}

TEST_F(ListLoaderTest, TitleOnlyGivesNoEntriesAndAnEmptyList) {
    Load("title\r\n");
    EXPECT_EQ(Title(), "title");
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_EQ(ListText(list), u"");
}

struct NoRecordCase {
    const char* name;
    std::string bytes;
    const char* says;
    const char* neverSays;
};
void PrintTo(const NoRecordCase& row, std::ostream* out) { *out << row.name; }

class NoRecord : public ListLoaderTest, public testing::WithParamInterface<NoRecordCase> {};

TEST_P(NoRecord, IsInputPastEndOfFileSayingWhetherTheFileIsEmpty) {
    const auto error = LoadError(GetParam().bytes);
    ASSERT_TRUE(error) << "the list loaded";
    EXPECT_EQ(error->kind(), ErrorKind::InputPastEndOfFile);
    const std::string message = error->what();
    for (const char* part : {"「pikarin.dat」", GetParam().says, "1 行目に題名を"}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
    EXPECT_EQ(message.find(GetParam().neverSays), std::string::npos) << message;
}

constexpr const char* EmptyText = "が空です";
constexpr const char* NoRecordText = "には記録がありません";

INSTANTIATE_TEST_SUITE_P(
    Files, NoRecord,
    testing::Values(NoRecordCase{"Empty", "", EmptyText, NoRecordText},
                    NoRecordCase{"LineEndsOnly", "\r\n\n\r", NoRecordText, EmptyText},
                    NoRecordCase{"BlanksAndTabsOnly", "  \t\r\n \r\n", NoRecordText, EmptyText},
                    NoRecordCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", NoRecordText, EmptyText},
                    NoRecordCase{"ByteOrderMarkAndALineEnd", "\xEF\xBB\xBF\r\n", NoRecordText,
                                 EmptyText}),
    [](const testing::TestParamInfo<NoRecordCase>& info) { return std::string(info.param.name); });

// The file's facts first, then what to do about a list file.
TEST_F(ListLoaderTest, FileThatCannotBeReadIsNamedThenSaysWhatToDo) {
    struct Row {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        ErrorKind kind;
        const char* facts;
        const char* advice;
    };
    const Row rows[] = {
        {"missing", [](const auto&) {}, ErrorKind::FileNotFound, "「pikarin.dat」がありません。",
         "「pikarin.dat」をこのフォルダーに置いてから、もう一度起動してください。"},
        {"folder", [](const auto& file) { std::filesystem::create_directory(file); },
         ErrorKind::FileAccess, "「pikarin.dat」は普通のファイルではなく、フォルダーです。",
         "当選番号を書いたテキストファイルを「pikarin.dat」という名前で置いてください。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempWorkingFolder folder;
        row.make(folder.path() / "pikarin.dat");
        const std::optional<runtime::RuntimeError> error = Raised([] { LoadWinningList(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), row.kind);
        const std::string text = error->what();
        const std::size_t facts = text.find(row.facts);
        const std::size_t advice = text.find(row.advice);
        EXPECT_NE(facts, std::string::npos) << text;
        EXPECT_NE(advice, std::string::npos) << text;
        EXPECT_LT(facts, advice) << text;
    }
}

TEST_F(ListLoaderTest, CommaInTheTitleCutsItAndStartsEntryOne) {
    Load("Title, part two\r\n一等 1\r\n");
    EXPECT_EQ(Title(), "Title");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"part two", "一等 1"}));
}

TEST_F(ListLoaderTest, QuotedTitleStaysWholeWithoutQuotes) {
    Load("\"Title, part two\"\r\n一等 1\r\n");
    EXPECT_EQ(Title(), "Title, part two");
    EXPECT_EQ(Entries(), std::vector<std::string>{"一等 1"});
}

TEST_F(ListLoaderTest, IdenticalAndFullWidthEntriesLoadAsTheyAre) {
    Load(Lines({"title", "一等 123", "一等 123", "二等 １２３", "三等　45"}));
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"一等 123", "一等 123", "二等 １２３", "三等　45"}));
}

}  // namespace
