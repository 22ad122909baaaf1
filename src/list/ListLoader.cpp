#include "list/ListLoader.h"

#include "matcher/DigitMatcher.h"
#include "runtime/RuntimeError.h"
#include "runtime/SequentialFile.h"
#include "runtime/Strings.h"

using runtime::ErrorKind;
using runtime::RuntimeError;

namespace {

constexpr long long LongestEntry = 255;

std::string WhereAndRecord(const runtime::SequentialFile& file, int entryNumber) {
    return "「" + file.name() + "」の " + std::to_string(entryNumber + 1) + " 番目の記録（" +
           std::to_string(entryNumber) + " 件目の当選番号）";
}

}  // namespace

void LoadWinningList(DigitMatcher& matcher, ListDisplay& display) {
    auto file = runtime::SequentialFile::OpenForInput(ListFileName);
    if (file.AtEnd()) {
        throw RuntimeError(ErrorKind::InputPastEndOfFile,
                           "「" + file.name() + "」が空です。\n作業フォルダー: " + file.folder() +
                               "\n\n1 行目に題名を、2 行目からは 1 行に 1 件ずつ当選番号を書いて"
                               "ください（例: 一等 123456）。");
    }
    display.SetTitle(file.ReadRecord());

    std::u16string listText;
    matcher.ScanIndex = 0;
    while (!file.AtEnd()) {
        matcher.ScanIndex = matcher.ScanIndex + 1;
        std::u16string record = file.ReadRecord();
        if (matcher.ScanIndex > EntryTable::LastSlot) {
            throw RuntimeError(
                ErrorKind::SubscriptOutOfRange,
                WhereAndRecord(file, matcher.ScanIndex) +
                    "は読み込めません。当選番号は 12 件までです。\n作業フォルダー: " +
                    file.folder() + "\n\n余分な行を消してください。");
        }
        // The matcher counts characters in 8 bits; a longer entry could never be matched.
        if (runtime::Len(record) > LongestEntry) {
            throw RuntimeError(ErrorKind::Overflow,
                               WhereAndRecord(file, matcher.ScanIndex) + "が " +
                                   std::to_string(runtime::Len(record)) +
                                   " 文字あります。1 件は 255 文字までです。\n作業フォルダー: " +
                                   file.folder() + "\n\nこの記録を短くしてください。");
        }
        matcher.MasterEntries[matcher.ScanIndex] = record;
        matcher.Candidates[matcher.ScanIndex] = record;
        matcher.TousenSu = matcher.ScanIndex;
        listText += record + u"\r\n";
    }
    display.SetList(listText);

    matcher.DigitPos = 1;
    matcher.MatchState = 0;
    matcher.CandidateCount = matcher.TousenSu;
}
