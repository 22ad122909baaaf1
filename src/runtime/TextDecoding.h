// Turns the bytes of a text file into UTF-16. A byte sequence that is not
// valid in the file's encoding becomes U+FFFD; decoding never fails.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Bytes in the named iconv encoding ("CP932", "UTF-8").
std::u16string DecodeFrom(const char* encoding, std::string_view bytes);

// The list file's rule: UTF-8 when it starts with the UTF-8 byte-order mark
// (which is dropped) or is valid UTF-8 holding a non-ASCII byte; CP932
// (Windows Shift_JIS) otherwise.
std::u16string DecodeTextFile(std::string_view bytes);

}  // namespace runtime
