// Sequential text-file input: open a file of the working folder by its
// relative name, test for its end, and read it one record at a time.
//
// A record ends at a comma or a line end (CR LF, LF or CR). One that begins
// with a double quote runs to the next double quote, commas and line ends
// included, and loses the quotes; text after the closing quote up to the
// next comma or line end is dropped. Only the one-byte comma and quote act
// so. Blanks and tabs around an unquoted record are dropped, and blank lines
// hold no record.
#pragma once

#include <string>

namespace runtime {

class SequentialFile {
public:
    // Reads and decodes the whole file (see DecodeTextFile); raises
    // FileNotFound, or FileAccess when it exists but cannot be read.
    static SequentialFile OpenForInput(const std::string& relativeName);

    // True when nothing but blanks, tabs and line ends is left.
    bool AtEnd();
    // Raises InputPastEndOfFile when no record is left.
    std::u16string ReadRecord();

    const std::string& name() const { return name_; }
    // The folder the name was looked for in, for error reports.
    const std::string& folder() const { return folder_; }

private:
    SequentialFile(std::string name, std::string folder, std::u16string text);
    void SkipBlanksAndLineEnds();

    std::string name_;
    std::string folder_;
    std::u16string text_;
    std::size_t pos_ = 0;
};

// The process's working folder, for error reports.
std::string WorkingFolder();

}  // namespace runtime
