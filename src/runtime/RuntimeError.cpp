#include "runtime/RuntimeError.h"

namespace runtime {
namespace {

const char* ErrorName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Overflow:
            return "オーバーフローしました。";
        case ErrorKind::SubscriptOutOfRange:
            return "インデックスが有効範囲にありません。";
        case ErrorKind::InvalidArgument:
            return "プロシージャの呼び出し、または引数が不正です。";
        case ErrorKind::FileNotFound:
            return "ファイルが見つかりません。";
        case ErrorKind::InputPastEndOfFile:
            return "ファイルにこれ以上データがありません。";
        case ErrorKind::FileAccess:
            return "ファイルを読み込めません。";
        case ErrorKind::Clipboard:
            return "クリップボードを使えません。";
        case ErrorKind::Window:
            return "ウィンドウを表示できません。";
        case ErrorKind::LibraryBinding:
            return "ライブラリを読み込めません。";
    }
    return "";
}

std::string Compose(ErrorKind kind, const std::string& detail) {
    std::string text =
        "実行時エラー '" + std::to_string(ErrorNumber(kind)) + "':\n\n" + ErrorName(kind);
    if (!detail.empty()) text += "\n\n" + detail;
    return text;
}

}  // namespace

int ErrorNumber(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Overflow:
            return 6;
        case ErrorKind::SubscriptOutOfRange:
            return 9;
        case ErrorKind::InvalidArgument:
            return 5;
        case ErrorKind::FileNotFound:
            return 53;
        case ErrorKind::InputPastEndOfFile:
            return 62;
        case ErrorKind::FileAccess:
            return 75;
        case ErrorKind::Clipboard:
            return 521;
        case ErrorKind::Window:
            return 7;
        case ErrorKind::LibraryBinding:
            return 48;
    }
    return 0;
}

RuntimeError::RuntimeError(ErrorKind kind, const std::string& detail)
    : std::runtime_error(Compose(kind, detail)), kind_(kind) {}

}  // namespace runtime
