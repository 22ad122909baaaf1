#include "list/CheckReport.h"

#include <cstdlib>
#include <vector>

#include "list/ListCheck.h"
#include "matcher/Entry.h"
#include "runtime/Strings.h"

namespace list {
namespace {

using runtime::ToUtf8;

std::string EncodingName(runtime::TextEncoding encoding) {
    return encoding == runtime::TextEncoding::Utf8 ? "UTF-8" : "Shift_JIS（CP932）";
}

const std::string NeverWins = "  当たりになりません: ";

std::string EntryLines(const WinningList& list, const ListVerdict& verdicts, std::size_t i) {
    const RecordVerdict& verdict = verdicts.entries[i];
    if (verdict.reason != NeverWinReason::None) return NeverWins + verdict.explanation + "\n";
    if (verdict.hiddenBy) {
        const std::size_t winner = *verdict.hiddenBy;
        const RecordVerdict& winning = verdicts.entries[winner];
        return "  警告: この記録は当たりになりません。番号が " + ToUtf8(winning.digits) +
               " で終わるはがきは、どれも先に " + RecordName(winner + 1) +
               Quoted(list.Entries[winner]) + "で" + Quoted(winning.prizeName) +
               "の当たりになります。\n";
    }
    std::string lines = "  当たり: 下 " + std::to_string(verdict.digits.size()) + " 桁が " +
                        ToUtf8(verdict.digits) + " のはがきは" + Quoted(verdict.prizeName) + "\n";
    if (verdict.shortPrizeName) {
        lines += "  警告: 賞の名前が " + std::to_string(matcher::PrizeCharacters) +
                 " 文字より短いので、当たりは" + Quoted(verdict.prizeName) + "と知らされます。\n";
    }
    return lines;
}

}  // namespace

CheckReport DescribeList(const WinningList& list) {
    const ListVerdict verdicts = JudgeList(list.Title, list.Entries);

    // One block of lines for each record, the title first.
    std::vector<std::string> records;
    std::vector<std::size_t> problems;
    std::string losers;
    auto add = [&](std::size_t record, std::string lines, bool problem) {
        records.push_back(std::move(lines));
        if (!problem) return;
        problems.push_back(record);
        losers += (losers.empty() ? "" : "、") + std::to_string(record + 1) + " 番目";
    };
    const RecordVerdict& title = verdicts.title;
    add(0,
        RecordName(0) + ": " + Quoted(list.Title) + "\n" +
            (title.reason == NeverWinReason::None ? "" : NeverWins + title.explanation + "\n"),
        title.reason != NeverWinReason::None);
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
        add(i + 1,
            RecordName(i + 1) + ": " + Quoted(list.Entries[i]) + "\n" +
                EntryLines(list, verdicts, i),
            !verdicts.entries[i].Wins());
    }

    CheckReport report;
    std::string conclusion;
    const std::size_t entries = list.Entries.size();
    if (!problems.empty()) {
        conclusion = "当たりにならない当選番号があります（" + losers + "の記録）。\n";
    } else if (entries == 0) {
        conclusion =
            "当選番号が 1 件もないので、どの番号も当たりになりません。2 行目からは 1 行に "
            "1 件ずつ当選番号を書いてください（例: " +
            ToUtf8(matcher::MakeEntry(u"一等", u"123456")) + "）。\n";
    } else if (entries == 1) {
        conclusion = "当選番号は 1 件で、当たりになります。\n";
    } else {
        conclusion = "当選番号は " + std::to_string(entries) + " 件で、どれも当たりになります。\n";
    }
    report.status = problems.empty() && entries > 0 ? EXIT_SUCCESS : EXIT_FAILURE;

    std::string whole =
        "ファイル: " + list.File + "\n文字コード: " + EncodingName(list.Encoding) + "\n";
    for (const std::string& lines : records) whole += lines;
    report.text = whole + conclusion;
    report.problemsFirst = conclusion + "\n";
    for (const std::size_t record : problems) report.problemsFirst += records[record];
    if (!problems.empty()) report.problemsFirst += "\n";
    report.problemsFirst += whole;
    return report;
}

}  // namespace list
