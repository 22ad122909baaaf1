// UTF-8 test data as the program's UTF-16 text.
#pragma once

#include <string>
#include <string_view>

#include "runtime/TextDecoding.h"

// Invalid UTF-8 becomes U+FFFD, as in a list file.
inline std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    runtime::StreamDecoder(runtime::TextEncoding::Utf8).Decode(text, true, out);
    return out;
}
