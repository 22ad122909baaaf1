// The program holds its text as UTF-16; this turns it into UTF-8 for the
// terminal, file names and the libraries.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

std::string ToUtf8(std::u16string_view text);

}  // namespace runtime
