// Turns the bytes of a text file into UTF-16, a piece at a time. A byte
// sequence that is not valid in the file's encoding becomes U+FFFD; decoding
// never fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

enum class TextEncoding { Utf8, Cp932 };

// How many of a file's first bytes decide its encoding.
inline constexpr std::size_t EncodingWindow = 64 * 1024;

// The list file's rule, for a file without the UTF-8 byte-order mark: CP932
// (Windows Shift_JIS) unless head is valid UTF-8 and either its UTF-8 reading
// holds a Japanese character or its CP932 reading holds an invalid byte.
// head is the file's first bytes; unless it is the whole file, a character
// cut off at its end counts as valid.
TextEncoding ChooseEncoding(std::string_view head, bool wholeFile);

// Whether head, though not valid UTF-8, holds more Japanese characters in
// UTF-8 than sequences invalid in it: a UTF-8 file with a character or two
// saved in Shift_JIS, which the rule above reads whole as CP932, into
// characters no list would hold. Text written in CP932 is seldom valid UTF-8
// for a whole Japanese character.
bool MostlyUtf8(std::string_view head, bool wholeFile);

class StreamDecoder {
public:
    explicit StreamDecoder(TextEncoding encoding);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Appends the characters of bytes to out and gives how many bytes it used.
    // Unless atEnd, a character cut off at the end is left for the next call,
    // with the bytes that follow it in front of them.
    std::size_t Decode(std::string_view bytes, bool atEnd, std::u16string& out);
    // Whether any sequence so far was invalid.
    bool SawInvalid() const { return sawInvalid_; }

private:
    void* cd_;
    bool sawInvalid_ = false;
};

}  // namespace runtime
