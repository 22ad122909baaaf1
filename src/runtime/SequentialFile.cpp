#include "runtime/SequentialFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <variant>

#include "runtime/RuntimeError.h"
#include "runtime/TextDecoding.h"

namespace runtime {
namespace {

bool IsLineEnd(int c) { return c == u'\r' || c == u'\n'; }

std::string Quoted(const std::string& name) { return "「" + name + "」"; }

// What the system's error means, in words for the user; the library's own
// texts are English and never shown.
std::string Reason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "読み取りの権限がありません";
        case EIO:
            return "装置から読み取れません";
        case ELOOP:
            return "シンボリックリンクがループしています";
        case ENAMETOOLONG:
            return "名前が長すぎます";
        case ENOTDIR:
            return "途中の名前がフォルダーではありません";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        case ENOMEM:
            return "メモリーが足りません";
        case ENXIO:
        case ENODEV:
            return "対応する装置がありません";
        case EISDIR:
            return "フォルダーです";
        default:
            return "エラー番号 " + std::to_string(error);
    }
}

// Everything that is not a regular file is refused before it is read: a FIFO
// would block, a device could be endless.
std::string KindOfSpecialFile(mode_t mode) {
    if (S_ISDIR(mode)) return "フォルダー";
    if (S_ISFIFO(mode)) return "名前付きパイプ（FIFO）";
    if (S_ISCHR(mode)) return "文字デバイス";
    if (S_ISBLK(mode)) return "ブロックデバイス";
    if (S_ISSOCK(mode)) return "ソケット";
    return "特殊なファイル";
}

ErrorKind KindOf(FileError::Problem problem) {
    switch (problem) {
        case FileError::Problem::Missing:
            return ErrorKind::FileNotFound;
        case FileError::Problem::NotRegular:
        case FileError::Problem::CannotOpen:
            return ErrorKind::FileAccess;
        case FileError::Problem::CannotRead:
            return ErrorKind::DeviceIO;
    }
    return ErrorKind::FileAccess;
}

std::string WorkingFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::string("(不明)") : folder.string();
}

}  // namespace

FileError::FileError(Problem problem, const std::string& facts)
    : RuntimeError(KindOf(problem), facts), problem_(problem), facts_(facts) {}

SequentialFile SequentialFile::OpenForInput(const std::string& relativeName) {
    std::string folder = WorkingFolder();
    const std::string where = "作業フォルダー: " + folder;

    auto opened = RegularFile::Open(relativeName);
    if (const auto* refusal = std::get_if<RegularFile::Refusal>(&opened)) {
        if (refusal->error == ENOENT) {
            throw FileError(FileError::Problem::Missing,
                            Quoted(relativeName) + "がありません。\n" + where);
        }
        if (refusal->error != 0) {
            throw FileError(FileError::Problem::CannotOpen,
                            Quoted(relativeName) + "を開けません（" + Reason(refusal->error) +
                                "）。\n" + where);
        }
        throw FileError(FileError::Problem::NotRegular,
                        Quoted(relativeName) + "は普通のファイルではなく、" +
                            KindOfSpecialFile(refusal->mode) + "です。\n" + where);
    }
    return SequentialFile(relativeName, std::move(folder),
                          std::move(std::get<RegularFile>(opened)));
}

SequentialFile::SequentialFile(std::string name, std::string folder, RegularFile file)
    : name_(std::move(name)),
      folder_(std::move(folder)),
      file_(std::move(file)),
      bytes_(EncodingWindow) {
    ReadBytes(true);
    const std::string_view head(bytes_.data(), bytesEnd_);
    heldNoBytes_ = head.empty();
    if (head.starts_with("\xEF\xBB\xBF")) {
        encoding_ = TextEncoding::Utf8;
        bytesBegin_ = 3;
    } else {
        encoding_ = ChooseEncoding(head, bytesAtEnd_);
    }
    decoder_ = std::make_unique<StreamDecoder>(encoding_);
}

SequentialFile::SequentialFile(SequentialFile&&) noexcept = default;
SequentialFile::~SequentialFile() = default;

// Moves the bytes not yet decoded to the front and reads after them, once
// or, untilFull, until the buffer is full or the file ends.
void SequentialFile::ReadBytes(bool untilFull) {
    if (bytesBegin_ > 0) {
        std::memmove(bytes_.data(), bytes_.data() + bytesBegin_, bytesEnd_ - bytesBegin_);
        bytesEnd_ -= bytesBegin_;
        bytesBegin_ = 0;
    }
    while (!bytesAtEnd_ && bytesEnd_ < bytes_.size()) {
        const ssize_t count =
            read(file_.descriptor(), bytes_.data() + bytesEnd_, bytes_.size() - bytesEnd_);
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            throw FileError(FileError::Problem::CannotRead,
                            Quoted(name_) + "を読み込めませんでした（" + Reason(error) +
                                "）。\n作業フォルダー: " + folder_);
        }
        if (count == 0) bytesAtEnd_ = true;
        bytesEnd_ += static_cast<std::size_t>(count);
        if (!untilFull) break;
    }
}

bool SequentialFile::DecodeMore() {
    chars_.clear();
    charPos_ = 0;
    while (chars_.empty()) {
        // Either nothing is left or only the start of a character cut off by the buffer's end.
        if (bytesBegin_ == bytesEnd_ && bytesAtEnd_) return false;
        ReadBytes(false);
        bytesBegin_ +=
            decoder_->Decode(std::string_view(bytes_.data() + bytesBegin_, bytesEnd_ - bytesBegin_),
                             bytesAtEnd_, chars_);
    }
    return true;
}

bool SequentialFile::SkipToNextRecord() {
    for (int c = Peek(); c >= 0; c = Peek()) {
        if (!IsBlankOrTab(c) && (afterComma_ || !IsLineEnd(c))) return true;
        Advance();
    }
    return false;
}

std::optional<std::u16string> SequentialFile::ReadRecord(std::size_t longest) {
    if (!SkipToNextRecord()) {
        throw RuntimeError(
            ErrorKind::InputPastEndOfFile,
            Quoted(name_) + "の終わりを越えて読もうとしました。\n作業フォルダー: " + folder_);
    }
    auto endsUnquoted = [](int c) { return c < 0 || c == u',' || IsLineEnd(c); };
    std::u16string record;
    int c = Peek();
    if (c == u'"') {
        Advance();
        while ((c = Peek()) >= 0) {
            Advance();
            if (c == u'"') break;
            if (record.size() == longest) return std::nullopt;
            record += static_cast<char16_t>(c);
        }
        while (!endsUnquoted(Peek())) Advance();
    } else {
        // Blanks count only once something follows them in the record; those
        // past the limit need not be kept, since nothing may follow them.
        std::u16string blanks;
        while (!endsUnquoted(c = Peek())) {
            Advance();
            if (IsBlankOrTab(c)) {
                if (record.size() + blanks.size() < longest) blanks += static_cast<char16_t>(c);
                continue;
            }
            if (record.size() + blanks.size() >= longest) return std::nullopt;
            record += blanks;
            blanks.clear();
            record += static_cast<char16_t>(c);
        }
    }
    afterComma_ = Peek() == u',';
    if (afterComma_) Advance();
    return record;
}

}  // namespace runtime
