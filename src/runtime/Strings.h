// String services on UTF-16 text: lengths and positions count characters
// (UTF-16 code units) from 1, and comparisons are exact, unit for unit.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

long long Len(std::u16string_view text);
// The characters from position start (counted from 1); a start below 1 is an
// invalid argument, a start past the end gives "".
std::u16string Mid(std::u16string_view text, long long start, long long length);
std::u16string Left(std::u16string_view text, long long length);
// The one-character string of a character code 0 to 65535.
std::u16string Chr(long long code);
// A whole number in decimal digits, without blanks.
std::u16string DecimalText(long long number);

std::string ToUtf8(std::u16string_view text);

}  // namespace runtime
