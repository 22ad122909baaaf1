#include "runtime/SequentialFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/RuntimeError.h"
#include "runtime/TextDecoding.h"

namespace runtime {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

std::string Quoted(const std::string& name) { return "「" + name + "」"; }

}  // namespace

std::string WorkingFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::string("(不明)") : folder.string();
}

SequentialFile SequentialFile::OpenForInput(const std::string& relativeName) {
    std::string folder = WorkingFolder();
    std::string where = "作業フォルダー: " + folder;

    std::error_code error;
    auto status = std::filesystem::status(relativeName, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw RuntimeError(ErrorKind::FileNotFound,
                           Quoted(relativeName) + "がありません。\n" + where + "\n\n" +
                               Quoted(relativeName) +
                               "をこのフォルダーに置いてから、もう一度起動してください。");
    }
    if (std::filesystem::is_directory(status)) {
        throw RuntimeError(ErrorKind::FileAccess,
                           Quoted(relativeName) + "はファイルではなくフォルダーです。\n" + where);
    }

    std::ifstream stream(relativeName, std::ios::binary);
    if (!stream) {
        std::string reason = std::strerror(errno);
        throw RuntimeError(ErrorKind::FileAccess,
                           Quoted(relativeName) + "を開けません（" + reason + "）。\n" + where +
                               "\n\nファイルの読み取り権限を確かめてください。");
    }
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        throw RuntimeError(ErrorKind::FileAccess,
                           Quoted(relativeName) + "を最後まで読めませんでした。\n" + where);
    }
    return SequentialFile(relativeName, folder, DecodeTextFile(bytes));
}

SequentialFile::SequentialFile(std::string name, std::string folder, std::u16string text)
    : name_(std::move(name)), folder_(std::move(folder)), text_(std::move(text)) {}

void SequentialFile::SkipBlanksAndLineEnds() {
    while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
}

bool SequentialFile::AtEnd() {
    SkipBlanksAndLineEnds();
    return pos_ >= text_.size();
}

std::u16string SequentialFile::ReadRecord() {
    if (AtEnd()) {
        throw RuntimeError(
            ErrorKind::InputPastEndOfFile,
            Quoted(name_) + "の終わりを越えて読もうとしました。\n作業フォルダー: " + folder_);
    }
    auto isDelimiter = [this](std::size_t at) { return text_[at] == u',' || IsLineEnd(text_[at]); };
    std::u16string record;
    if (text_[pos_] == u'"') {
        std::size_t close = text_.find(u'"', pos_ + 1);
        if (close == std::u16string::npos) close = text_.size();
        record = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close;
        while (pos_ < text_.size() && !isDelimiter(pos_)) ++pos_;
    } else {
        std::size_t start = pos_;
        while (pos_ < text_.size() && !isDelimiter(pos_)) ++pos_;
        std::size_t end = pos_;
        while (end > start && IsBlank(text_[end - 1])) --end;
        record = text_.substr(start, end - start);
    }
    // A comma belongs to the record it ends; line ends are skipped before the next one.
    if (pos_ < text_.size() && text_[pos_] == u',') ++pos_;
    return record;
}

}  // namespace runtime
