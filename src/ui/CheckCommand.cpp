#include "ui/CheckCommand.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "list/ListCheck.h"
#include "list/ListLoader.h"
#include "runtime/Strings.h"
#include "ui/ErrorReport.h"
#include "ui/StartUp.h"

namespace ui {
namespace {

using runtime::ToUtf8;

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// A record as its text, in corner brackets; control characters (a line end
// inside quotes, a tab) show as their pictures so that each stays on its line.
std::string Shown(std::u16string text) {
    for (char16_t& c : text) {
        if (c < 0x20) c = static_cast<char16_t>(0x2400 + c);
    }
    return "「" + ToUtf8(text) + "」";
}

std::string EncodingName(runtime::TextEncoding encoding) {
    return encoding == runtime::TextEncoding::Utf8 ? "UTF-8" : "Shift_JIS（CP932）";
}

std::string Why(list::NeverWinReason reason) {
    const std::string form =
        "賞の名前、半角の空白、半角の数字の順に書いてください（例:「三等 84」）。";
    switch (reason) {
        case list::NeverWinReason::EmptyRecord:
            return "空の記録です（行末の「,」や「,,」から生まれます）。一覧に空の行として"
                   "出るだけです。";
        case list::NeverWinReason::EndsInBlank:
            return "最後が空白で、その後に数字がありません。" + form;
        case list::NeverWinReason::NoDigitsAtEnd:
            return "最後が数字ではありません。" + form;
        case list::NeverWinReason::NoBlankBeforeDigits:
            return "数字のすぐ前に半角の空白がありません。" + form;
        case list::NeverWinReason::FullWidthBlank:
            return "数字の前の空白が全角（「　」）です。" + form;
        case list::NeverWinReason::FullWidthBlankAndDigits:
            return "数字の前の空白と数字が全角です。" + form;
        case list::NeverWinReason::FullWidthDigits:
            return "数字が全角です。" + form;
        case list::NeverWinReason::None:
            break;
    }
    return {};
}

}  // namespace

CheckReport DescribeList(const list::WinningList& list) {
    CheckReport report;
    std::string& text = report.text;
    text += "ファイル: " + list.File + "\n";
    text += "文字コード: " + EncodingName(list.Encoding) + "\n";
    text += list::RecordName(0) + ": " + Shown(list.Title) + "\n";

    const std::vector<list::EntryVerdict> verdicts = list::JudgeList(list.Entries);
    std::string losers;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const list::EntryVerdict& verdict = verdicts[i];
        const int number = static_cast<int>(i) + 1;
        text += list::RecordName(number) + ": " + Shown(list.Entries[i]) + "\n";
        if (verdict.reason != list::NeverWinReason::None) {
            text += "  当たりになりません: " + Why(verdict.reason) + "\n";
        } else if (verdict.hiddenBy) {
            const list::EntryVerdict& winner = verdicts[*verdict.hiddenBy];
            text += "  警告: この記録は当たりになりません。番号が " + ToUtf8(winner.digits) +
                    " で終わるはがきは、どれも先に " +
                    list::RecordName(static_cast<int>(*verdict.hiddenBy) + 1) +
                    Shown(list.Entries[*verdict.hiddenBy]) + "で" + Shown(winner.prizeName) +
                    "の当たりになります。\n";
        } else {
            text += "  当たり: 下 " + std::to_string(verdict.digits.size()) + " 桁が " +
                    ToUtf8(verdict.digits) + " のはがきは" + Shown(verdict.prizeName) + "\n";
            if (verdict.shortPrizeName) {
                text += "  警告: 賞の名前が 2 文字より短いので、当たりは" +
                        Shown(verdict.prizeName) + "と知らされます。\n";
            }
        }
        if (!verdict.Wins()) {
            losers += (losers.empty() ? "" : "、") + std::to_string(number + 1) + " 番目";
        }
    }

    if (verdicts.empty()) {
        text +=
            "当選番号が 1 件もないので、どの番号も当たりになりません。2 行目からは 1 行に "
            "1 件ずつ当選番号を書いてください（例: 一等 123456）。\n";
        report.status = 1;
    } else if (!losers.empty()) {
        text += "当たりにならない当選番号があります（" + losers + "の記録）。\n";
        report.status = 1;
    } else {
        text += std::to_string(verdicts.size()) + " 件の当選番号はどれも当たりになります。\n";
    }
    return report;
}

int RunCheck(int argc, char* argv[], const QString& folder) {
    // Only for the data folder of this installation, which the search finds beside the program.
    QCoreApplication application(argc, argv);
    try {
        EnterListFolder(folder);
        const CheckReport report = DescribeList(list::LoadWinningList());
        Write(stdout, report.text);
        return report.status;
    } catch (const std::exception& error) {
        Write(stderr, ReportText(error).toStdString() + "\n");
        return EXIT_FAILURE;
    }
}

}  // namespace ui
