#include "runtime/TextDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace runtime {
namespace {

class Converter {
public:
    explicit Converter(const char* encoding) : cd_(iconv_open("UTF-16LE", encoding)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::logic_error(std::string("iconv cannot decode ") + encoding);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Decodes all of bytes; returns false if any sequence was invalid.
    bool Decode(std::string_view bytes, std::u16string& out) {
        bool valid = true;
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char16_t buffer[1024];
        while (inLeft > 0) {
            char* outPtr = reinterpret_cast<char*>(buffer);
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(buffer)) /
                                   sizeof(char16_t));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // EILSEQ or EINVAL (cut off at the end): one byte becomes U+FFFD.
                valid = false;
                out += u'\uFFFD';
                ++in;
                --inLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return valid;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::u16string DecodeFrom(const char* encoding, std::string_view bytes) {
    std::u16string out;
    Converter(encoding).Decode(bytes, out);
    return out;
}

std::u16string DecodeTextFile(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf8Mark)) return DecodeFrom("UTF-8", bytes.substr(kUtf8Mark.size()));

    bool hasNonAscii = std::any_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (hasNonAscii) {
        std::u16string utf8;
        if (Converter("UTF-8").Decode(bytes, utf8)) return utf8;
    }
    return DecodeFrom("CP932", bytes);
}

}  // namespace runtime
