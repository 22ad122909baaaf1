#include "runtime/Strings.h"

#include "runtime/RuntimeError.h"

namespace runtime {

long long Len(std::u16string_view text) { return static_cast<long long>(text.size()); }

std::u16string Mid(std::u16string_view text, long long start, long long length) {
    if (start < 1 || length < 0) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           "文字列の " + std::to_string(start) + " 文字目を取り出そうとしました。");
    }
    if (start > Len(text)) return {};
    return std::u16string(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

std::u16string Left(std::u16string_view text, long long length) {
    if (length < 0) {
        throw RuntimeError(
            ErrorKind::InvalidArgument,
            "文字列の先頭から " + std::to_string(length) + " 文字を取り出そうとしました。");
    }
    return std::u16string(text.substr(0, static_cast<std::size_t>(length)));
}

std::u16string Chr(long long code) {
    if (code < 0 || code > 0xFFFF) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           "文字コード " + std::to_string(code) + " の文字はありません。");
    }
    return std::u16string(1, static_cast<char16_t>(code));
}

std::u16string DecimalText(long long number) {
    std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace runtime
