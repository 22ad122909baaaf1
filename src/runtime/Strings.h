// The program holds its text as UTF-16; these turn it into UTF-8 and back.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

std::string ToUtf8(std::u16string_view text);
// Invalid UTF-8 becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace runtime
