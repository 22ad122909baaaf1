#include "runtime/RuntimeError.h"

namespace runtime {
namespace {

struct KindInfo {
    int number;
    const char* name;
};

// The classic error number and name of each kind.
KindInfo InfoOf(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Overflow:
            return {6, "オーバーフローしました。"};
        case ErrorKind::SubscriptOutOfRange:
            return {9, "インデックスが有効範囲にありません。"};
        case ErrorKind::InvalidArgument:
            return {5, "プロシージャの呼び出し、または引数が不正です。"};
        case ErrorKind::FileNotFound:
            return {53, "ファイルが見つかりません。"};
        case ErrorKind::InputPastEndOfFile:
            return {62, "ファイルにこれ以上データがありません。"};
        case ErrorKind::FileAccess:
            return {75, "ファイルを読み込めません。"};
        case ErrorKind::DeviceIO:
            return {57, "デバイス I/O エラーです。"};
        case ErrorKind::LibraryBinding:
            return {48, "ライブラリを読み込めません。"};
    }
    return {0, ""};
}

std::string Compose(ErrorKind kind, const std::string& detail) {
    const KindInfo info = InfoOf(kind);
    std::string text = "実行時エラー '" + std::to_string(info.number) + "':\n\n" + info.name;
    if (!detail.empty()) text += "\n\n" + detail;
    return text;
}

}  // namespace

RuntimeError::RuntimeError(ErrorKind kind, const std::string& detail)
    : std::runtime_error(Compose(kind, detail)), kind_(kind) {}

}  // namespace runtime
