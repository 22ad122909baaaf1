#include "list/ListLoader.h"

#include "matcher/Entry.h"
#include "runtime/RuntimeError.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"

namespace list {

using matcher::LongestRecord;
using matcher::MostEntries;
using runtime::ErrorKind;
using runtime::RuntimeError;

namespace {

std::string WhereAndRecord(const runtime::SequentialFile& file, std::size_t entryNumber) {
    return "「" + file.name() + "」の " + RecordName(entryNumber);
}

// entryNumber 0 is the title.
std::u16string ReadRecord(runtime::SequentialFile& file, std::size_t entryNumber) {
    std::optional<std::u16string> record = file.ReadRecord(LongestRecord);
    if (!record) {
        throw RuntimeError(
            ErrorKind::Overflow,
            WhereAndRecord(file, entryNumber) + "が " + std::to_string(LongestRecord) +
                " 文字を超えています。1 つの記録は " + std::to_string(LongestRecord) +
                " 文字までです。\n作業フォルダー: " + file.folder() +
                "\n\nこの記録を短くしてください。\" で始まる記録は次の \" "
                "までが 1 つの記録なので、閉じる \" を忘れていないかも確かめてく"
                "ださい。");
    }
    return *std::move(record);
}

// What to do about a list file that cannot be read, after the facts.
std::string Advice(runtime::FileError::Problem problem) {
    const std::string name = std::string("「") + ListFileName + "」";
    switch (problem) {
        case runtime::FileError::Problem::Missing:
            return name + "をこのフォルダーに置いてから、もう一度起動してください。";
        case runtime::FileError::Problem::NotRegular:
            return "当選番号を書いたテキストファイルを" + name + "という名前で置いてください。";
        case runtime::FileError::Problem::CannotOpen:
            return "ファイルの読み取り権限を確かめてください。";
        case runtime::FileError::Problem::CannotRead:
            return "ファイルを普通のディスク上のファイルとして置き直してから、もう一度起動して"
                   "ください。";
    }
    return {};
}

WinningList Load() {
    auto file = runtime::SequentialFile::OpenForInput(ListFileName);
    if (!file.SkipToNextRecord()) {
        // A file of line ends, blanks or the byte-order mark is not empty, but holds no record.
        const std::string what = file.heldNoBytes()
                                     ? "が空です。"
                                     : "には記録がありません（空白と改行しか書かれていません）。";
        throw RuntimeError(ErrorKind::InputPastEndOfFile,
                           "「" + file.name() + "」" + what + "\n作業フォルダー: " + file.folder() +
                               "\n\n1 行目に題名を、2 行目からは 1 行に 1 件ずつ当選番号を書いて"
                               "ください（例: " +
                               runtime::ToUtf8(matcher::MakeEntry(u"一等", u"123456")) + "）。");
    }
    WinningList list;
    list.File = file.folder() + "/" + file.name();
    list.Encoding = file.encoding();
    list.Title = ReadRecord(file, 0);
    while (file.SkipToNextRecord()) {
        const std::size_t entryNumber = list.Entries.size() + 1;
        std::u16string record = ReadRecord(file, entryNumber);
        if (list.Entries.size() == MostEntries) {
            throw RuntimeError(ErrorKind::SubscriptOutOfRange,
                               WhereAndRecord(file, entryNumber) + "は読み込めません。当選番号は " +
                                   std::to_string(MostEntries) +
                                   " 件までです。\n作業フォルダー: " + file.folder() +
                                   "\n\n余分な行を消してください。行末の , も次の記録を始めるので、"
                                   "消してください。");
        }
        list.Entries.push_back(std::move(record));
    }
    return list;
}

}  // namespace

std::string RecordName(std::size_t entryNumber) {
    const std::string which =
        entryNumber == 0 ? "題名" : std::to_string(entryNumber) + " 件目の当選番号";
    return std::to_string(entryNumber + 1) + " 番目の記録（" + which + "）";
}

std::u16string ListText(const WinningList& list) {
    std::u16string text;
    for (const std::u16string& entry : list.Entries) text += entry + u"\r\n";
    return text;
}

WinningList LoadWinningList() {
    try {
        return Load();
    } catch (const runtime::FileError& error) {
        throw RuntimeError(error.kind(), error.facts() + "\n\n" + Advice(error.problem()));
    }
}

}  // namespace list
