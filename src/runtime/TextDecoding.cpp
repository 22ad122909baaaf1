#include "runtime/TextDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace runtime {
namespace {

const char* IconvName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "CP932";
}

iconv_t Handle(void* cd) { return static_cast<iconv_t>(cd); }

// Kana of either width, kanji, CJK symbols and full-width forms, in UTF-16
// code units; a high surrogate of U+20000 to U+2FFFF stands for a rare kanji.
bool IsJapanese(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0xD840 && c <= 0xD87F);
}

struct Reading {
    std::u16string text;
    bool valid;
};

Reading Read(TextEncoding encoding, std::string_view bytes, bool wholeFile) {
    StreamDecoder decoder(encoding);
    Reading reading;
    decoder.Decode(bytes, wholeFile, reading.text);
    reading.valid = !decoder.SawInvalid();
    return reading;
}

}  // namespace

TextEncoding ChooseEncoding(std::string_view head, bool wholeFile) {
    head = head.substr(0, EncodingWindow);
    const Reading utf8 = Read(TextEncoding::Utf8, head, wholeFile);
    if (!utf8.valid) return TextEncoding::Cp932;
    if (std::any_of(utf8.text.begin(), utf8.text.end(), IsJapanese)) return TextEncoding::Utf8;
    return Read(TextEncoding::Cp932, head, wholeFile).valid ? TextEncoding::Cp932
                                                            : TextEncoding::Utf8;
}

bool MostlyUtf8(std::string_view head, bool wholeFile) {
    const Reading utf8 = Read(TextEncoding::Utf8, head.substr(0, EncodingWindow), wholeFile);
    if (utf8.valid) return false;
    const auto japanese = std::count_if(utf8.text.begin(), utf8.text.end(), IsJapanese);
    const auto invalid = std::count(utf8.text.begin(), utf8.text.end(), u'\uFFFD');
    return japanese > invalid;
}

StreamDecoder::StreamDecoder(TextEncoding encoding)
    : cd_(iconv_open("UTF-16LE", IconvName(encoding))) {
    if (cd_ == reinterpret_cast<void*>(-1)) {
        throw std::logic_error(std::string("iconv cannot decode ") + IconvName(encoding));
    }
}

StreamDecoder::~StreamDecoder() { iconv_close(Handle(cd_)); }

std::size_t StreamDecoder::Decode(std::string_view bytes, bool atEnd, std::u16string& out) {
    const char* const end = bytes.data() + bytes.size();
    char* in = const_cast<char*>(bytes.data());
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    char16_t buffer[4096];
    while (in < end) {
        // Between characters, an ASCII byte is one character in both encodings,
        // and far quicker to widen here than through iconv.
        if (isAscii(*in)) {
            char* asciiEnd = std::find_if_not(in, const_cast<char*>(end), isAscii);
            const std::size_t before = out.size();
            out.resize(before + static_cast<std::size_t>(asciiEnd - in));
            std::copy(in, asciiEnd, out.begin() + static_cast<std::ptrdiff_t>(before));
            in = asciiEnd;
            continue;
        }
        // The rest of the run of other bytes, and one byte more whenever a
        // character there turns out to go on (a CP932 trail byte may be ASCII).
        char* runEnd = std::find_if(in, const_cast<char*>(end), isAscii);
        std::size_t inLeft = static_cast<std::size_t>(runEnd - in);
        while (inLeft > 0) {
            char* outPtr = reinterpret_cast<char*>(buffer);
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(Handle(cd_), &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(buffer)) /
                                   sizeof(char16_t));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            if (errno == EINVAL && runEnd < end) {
                ++runEnd;
                ++inLeft;
                continue;
            }
            if (errno == EINVAL && !atEnd) return static_cast<std::size_t>(in - bytes.data());
            // EILSEQ, or a character cut off by the end of the file: one byte becomes U+FFFD.
            sawInvalid_ = true;
            out += u'\uFFFD';
            ++in;
            --inLeft;
            iconv(Handle(cd_), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return bytes.size();
}

}  // namespace runtime
