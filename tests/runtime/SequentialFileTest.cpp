#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "BlockingGuard.h"
#include "PeakMemory.h"
#include "Raised.h"
#include "TempFolder.h"
#include "runtime/RuntimeError.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"
#include "runtime/TextDecoding.h"

using runtime::ErrorKind;
using runtime::SequentialFile;

namespace {

std::vector<std::string> ReadAllRecords(std::string_view bytes) {
    TempWorkingFolder folder;
    folder.Write("list.txt", bytes);
    auto file = SequentialFile::OpenForInput("list.txt");
    std::vector<std::string> records;
    while (file.SkipToNextRecord())
        records.push_back(runtime::ToUtf8(file.ReadRecord(255).value()));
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

const char* const Ichitou = "\x88\xEA\x93\x99";  // 一等 in CP932

INSTANTIATE_TEST_SUITE_P(
    Rules, RecordReading,
    testing::Values(
        RecordCase{"CrLfLines", "title\r\none 1\r\ntwo 2\r\n", {"title", "one 1", "two 2"}},
        RecordCase{"LfLines", "title\none 1\n", {"title", "one 1"}},
        RecordCase{"CrLines", "title\rone 1\r", {"title", "one 1"}},
        RecordCase{"CommaEndsARecord", "a,b\r\nc\r\n", {"a", "b", "c"}},
        RecordCase{"EmptyRecordBetweenCommas", "a,,b\r\n", {"a", "", "b"}},
        RecordCase{"CommaBeforeLineEndEndsAnEmptyRecord",
                   "\x8E\x4F\x93\x99 73,\r\n\x8E\x4F\x93\x99 44\r\n",  // 三等 in CP932
                   {"三等 73", "", "三等 44"}},
        RecordCase{"CommaBeforeTheLastLineEnd", "a,\r\n", {"a", ""}},
        RecordCase{"CommaBeforeABlankLine", "a, \r\n\r\nb\r\n", {"a", "", "b"}},
        RecordCase{"QuotedRecordThenCommaBeforeLineEnd", "\"x,y\",\r\nb\r\n", {"x,y", "", "b"}},
        RecordCase{"CommaAsTheLastByteIsFollowedByNoRecord", "a,", {"a"}},
        RecordCase{"CommaAndBlanksAtTheEndAreFollowedByNoRecord", "a, \t", {"a"}},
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
        RecordCase{"Cp932Entry", std::string(Ichitou) + " 123456\r\n", {"一等 123456"}},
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
        RecordCase{"AsciiOnly", "abc 123\r\n", {"abc 123"}},
        // ﾄｸﾄｳ in CP932 is also valid UTF-8 (ĸĳ), but holds nothing Japanese that way.
        RecordCase{"HalfWidthKatakanaPairIsCp932", "\xC4\xB8\xC4\xB3 77\r\n", {"ﾄｸﾄｳ 77"}},
        RecordCase{"Utf8HalfWidthKatakana", "ﾄｸﾄｳ 77\r\n", {"ﾄｸﾄｳ 77"}},
        RecordCase{"Utf8Hiragana", "とくとう 77\r\n", {"とくとう 77"}},
        // A CJK symbol whose UTF-8 bytes are also valid CP932.
        RecordCase{"Utf8IdeographicCommaValidAsCp932", "a、b\r\n", {"a、b"}},
        // Kanji whose UTF-8 bytes are also valid CP932: only the kanji ranges make them UTF-8.
        RecordCase{"Utf8KanjiTitleValidAsCp932", "当選番号\r\nA 1\r\n", {"当選番号", "A 1"}},
        RecordCase{"Utf8RareKanjiValidAsCp932", "𠮷 1\r\n", {"𠮷 1"}},
        RecordCase{"Utf8NotJapaneseButInvalidAsCp932", "\xE2\x86\x92 1\r\n", {"→ 1"}},
        RecordCase{"Utf8NotJapaneseAndValidAsCp932IsCp932", "\xC3\xA9 1\r\n", {"ﾃｩ 1"}},
        RecordCase{"ManyPiecesOfTheBuffer",
                   std::string(200000, '\n') + "\x88\xEA\x93\x99 1\r\n" + std::string(70000, ' ') +
                       "\x93\xF1\x93\x99 2",
                   {"一等 1", "二等 2"}},
        RecordCase{"Cp932CharacterAcrossTheBufferEnd",
                   std::string(runtime::EncodingWindow - 1, '\n') + "\x88\xEA\x93\x99 1",
                   {"一等 1"}},
        // The first 65,536 bytes decide; the character cut at byte 65,536 still counts as valid.
        RecordCase{"Utf8WithoutMarkCharacterCutAtTheWindowEnd",
                   "とう 1\r\n" + std::string(65535 - 10, '\n') + "一等 1",
                   {"とう 1", "一等 1"}},
        RecordCase{"Utf8CharacterAcrossTheBufferEnd",
                   "\xEF\xBB\xBF" + std::string(runtime::EncodingWindow - 4, '\n') + "一等 1",
                   {"一等 1"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(EncodingChoice, OnlyTheFirst64KiBDecide) {
    const std::string ascii(65536, 'a');
    EXPECT_EQ(runtime::ChooseEncoding(ascii + "とう", false), runtime::TextEncoding::Cp932);
    EXPECT_EQ(runtime::ChooseEncoding(ascii.substr(1) + "とう", false),
              runtime::TextEncoding::Cp932)
        << "a character cut off by the window's end does not count";
    EXPECT_EQ(runtime::ChooseEncoding(ascii.substr(3) + "とう", false),
              runtime::TextEncoding::Utf8);
}

struct LimitCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> record;  // none: longer than 3 characters
};
void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }

class RecordLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(RecordLimit, RefusesARecordLongerThanTheLimit) {
    TempWorkingFolder folder;
    folder.Write("list.txt", GetParam().bytes);
    auto file = SequentialFile::OpenForInput("list.txt");
    const std::optional<std::u16string> record = file.ReadRecord(3);
    EXPECT_EQ(record.has_value(), GetParam().record.has_value());
    if (record && GetParam().record) {
        EXPECT_EQ(runtime::ToUtf8(*record), *GetParam().record);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RecordLimit,
    testing::Values(LimitCase{"AtTheLimit", "abc\r\n", "abc"},
                    LimitCase{"OneOver", "abcd\r\n", std::nullopt},
                    LimitCase{"KanjiCountAsOneEach", "\x88\xEA\x93\xF1\x8E\x4F", "一二三"},
                    LimitCase{"TrailingBlanksDoNotCount", "abc    \t ,d", "abc"},
                    LimitCase{"BlanksInsideCount", "ab  c", std::nullopt},
                    LimitCase{"QuotesDoNotCount", "\"abc\"xyz\r\n", "abc"},
                    LimitCase{"QuotedOneOver", "\"ab,c\"", std::nullopt},
                    LimitCase{"UnclosedQuoteOverLines", "\"a\r\nb\r\nc\r\n", std::nullopt}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Blanks past the limit could only end the record, so none is kept: a title
// followed by megabytes of blanks costs the reader no more than a short one.
TEST(SequentialFile, BlanksPastTheLimitCostNoMemory) {
    constexpr std::size_t BlankBytes = 24 * 1024 * 1024;
    TempWorkingFolder folder;
    folder.Write("list.txt", "title" + std::string(BlankBytes, ' ') + "\r\n一等 1\r\n");
    std::optional<std::u16string> title;
    const std::size_t rise = peakmemory::PeakRise([&] {
        auto file = SequentialFile::OpenForInput("list.txt");
        title = file.ReadRecord(255);
    });
    ASSERT_TRUE(title);
    EXPECT_EQ(runtime::ToUtf8(*title), "title");
    // Kept blanks would take two bytes each.
    EXPECT_LT(rise, BlankBytes / 4) << rise << " bytes";
}

TEST(SequentialFile, MissingFileNamesTheFileAndTheFolder) {
    TempWorkingFolder folder;
    const auto error = Raised([] { SequentialFile::OpenForInput("pikarin.dat"); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), ErrorKind::FileNotFound);
    const std::string message = error->what();
    EXPECT_NE(message.find("pikarin.dat"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
}

struct SpecialFileCase {
    const char* name;
    std::function<void()> make;  // makes pikarin.dat in the working folder
    ErrorKind kind;
    std::string says;
};
void PrintTo(const SpecialFileCase& row, std::ostream* out) { *out << row.name; }

class SpecialFile : public testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFile, IsRefusedAtOnceInJapaneseNamingTheFileAndTheFolder) {
    TempWorkingFolder folder;
    GetParam().make();
    BlockingGuard guard;
    const auto error = Raised([] {
        auto file = SequentialFile::OpenForInput("pikarin.dat");
        while (file.SkipToNextRecord()) file.ReadRecord(255);
    });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), GetParam().kind);
    const std::string message = error->what();
    EXPECT_NE(message.find("「pikarin.dat」"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    EXPECT_EQ(message.find("error"), std::string::npos) << message;
}

void Link(const char* target) { std::filesystem::create_symlink(target, "pikarin.dat"); }

void MakeSocket() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "pikarin.dat");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(socket);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFile,
    testing::Values(
        SpecialFileCase{"Fifo", [] { mkfifo("pikarin.dat", 0600); }, ErrorKind::FileAccess,
                        "名前付きパイプ"},
        SpecialFileCase{"LinkToDevZero", [] { Link("/dev/zero"); }, ErrorKind::FileAccess,
                        "文字デバイス"},
        SpecialFileCase{"Folder", [] { std::filesystem::create_directory("pikarin.dat"); },
                        ErrorKind::FileAccess, "フォルダー"},
        SpecialFileCase{"Socket", MakeSocket, ErrorKind::FileAccess, "ソケット"},
        SpecialFileCase{"LinkLoop", [] { Link("pikarin.dat"); }, ErrorKind::FileAccess, "ループ"},
        SpecialFileCase{"ReadError", [] { Link("/proc/self/mem"); }, ErrorKind::DeviceIO,
                        "装置から読み取れません"}),
    [](const testing::TestParamInfo<SpecialFileCase>& info) {
        return std::string(info.param.name);
    });

// In a child that drops root's right to read anything, so that it runs as root too.
TEST(SequentialFileDeathTest, UnreadableFileIsAnAccessError) {
    TempWorkingFolder folder;
    folder.Write("pikarin.dat", "title\r\n");
    std::filesystem::permissions("pikarin.dat", std::filesystem::perms::none);
    EXPECT_EXIT(
        {
            constexpr uid_t Nobody = 65534;
            if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
            const auto error = Raised([] { SequentialFile::OpenForInput("pikarin.dat"); });
            if (!error) _exit(1);
            const bool named =
                std::string(error->what()).find("読み取りの権限がありません") != std::string::npos;
            _exit(error->kind() == ErrorKind::FileAccess && named ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SequentialFile, ReadingPastTheEndIsAnError) {
    TempWorkingFolder folder;
    folder.Write("list.txt", "only\r\n\r\n");
    auto file = SequentialFile::OpenForInput("list.txt");
    EXPECT_EQ(file.ReadRecord(255), u"only");
    EXPECT_FALSE(file.SkipToNextRecord());
    EXPECT_EQ(KindRaised([&] { file.ReadRecord(255); }), ErrorKind::InputPastEndOfFile);
}

}  // namespace
