// Sequential text-file input: open a file of the working folder by its
// relative name, skip to its next record, and read it one record at a time. Only a
// regular file is read, a piece at a time, so no file can block the reader or
// fill the memory: it holds one record and a fixed buffer.
//
// A record ends at a comma or a line end (CR LF, LF or CR). A comma also
// starts the next record, which the line end after it ends if nothing else
// does: "a," CR LF holds "a" and the empty record. A record that begins with
// a double quote runs to the next double quote, commas and line ends
// included, and loses the quotes; text after the closing quote up to the
// next comma or line end is dropped. Only the one-byte comma and quote act
// so. Blanks and tabs around an unquoted record are dropped; a line that is
// empty or holds only blanks and tabs holds no record, and neither does the
// end of the file after a comma.
//
// The text is UTF-8 when the file starts with the UTF-8 byte-order mark;
// otherwise its first 64 KiB decide between UTF-8 and CP932 (ChooseEncoding).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/RegularFile.h"
#include "runtime/RuntimeError.h"
#include "runtime/TextDecoding.h"

namespace runtime {

// What the reader skips around an unquoted record and on a line that holds
// no record.
constexpr bool IsBlankOrTab(char32_t c) { return c == U' ' || c == U'\t'; }

// A file that cannot be opened or read. It states the facts (the file, the
// folder, what is wrong) and gives no advice: the caller knows what the file
// is for and says what to do.
class FileError : public RuntimeError {
public:
    enum class Problem { Missing, NotRegular, CannotOpen, CannotRead };

    FileError(Problem problem, const std::string& facts);

    Problem problem() const { return problem_; }
    const std::string& facts() const { return facts_; }

private:
    Problem problem_;
    std::string facts_;
};

class SequentialFile {
public:
    // Raises FileError: Missing (FileNotFound); NotRegular or CannotOpen
    // (FileAccess); CannotRead (DeviceIO) when reading fails, here or later.
    static SequentialFile OpenForInput(const std::string& relativeName);

    SequentialFile(SequentialFile&&) noexcept;
    SequentialFile& operator=(SequentialFile&&) = delete;
    ~SequentialFile();

    // Skips the blanks, tabs and empty lines before the next record, as the
    // old run time's end-of-file test did, and tells whether a record is
    // left. Raises DeviceIO when reading fails.
    bool SkipToNextRecord();
    // The next record, or nothing when it is longer than longest characters:
    // reading then stops at its character longest + 1, in the middle of it.
    // Raises InputPastEndOfFile when no record is left, DeviceIO when reading
    // fails.
    std::optional<std::u16string> ReadRecord(std::size_t longest);

    const std::string& name() const { return name_; }
    // The folder the name was looked for in, for error reports.
    const std::string& folder() const { return folder_; }
    // The encoding the file is read in, chosen when it was opened.
    TextEncoding encoding() const { return encoding_; }
    // Whether the file held no byte at all when it was opened.
    bool heldNoBytes() const { return heldNoBytes_; }

private:
    SequentialFile(std::string name, std::string folder, RegularFile file);

    // The next character, or -1 at the end of the file.
    int Peek() {
        if (charPos_ == chars_.size() && !DecodeMore()) return -1;
        return chars_[charPos_];
    }
    void Advance() { ++charPos_; }
    bool DecodeMore();
    void ReadBytes(bool untilFull);

    std::string name_;
    std::string folder_;
    RegularFile file_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool heldNoBytes_ = false;
    std::unique_ptr<StreamDecoder> decoder_;
    std::vector<char> bytes_;
    std::size_t bytesBegin_ = 0;
    std::size_t bytesEnd_ = 0;
    bool bytesAtEnd_ = false;
    std::u16string chars_;
    std::size_t charPos_ = 0;
    bool afterComma_ = false;
};

}  // namespace runtime
