// The program's one error type. An error carries its kind and a Japanese text
// that names it and says what the user can do; it travels up unhandled to the
// top-level boundary, which shows the text and ends the program.
#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

enum class ErrorKind {
    Overflow,
    SubscriptOutOfRange,
    InvalidArgument,
    FileNotFound,
    InputPastEndOfFile,
    FileAccess,
    DeviceIO,
    LibraryBinding,
};

class RuntimeError : public std::runtime_error {
public:
    // detail (UTF-8) follows the error's name in the message; it may be empty.
    RuntimeError(ErrorKind kind, const std::string& detail);

    ErrorKind kind() const { return kind_; }
    // what() is the whole report in UTF-8, as the user sees it.

private:
    ErrorKind kind_;
};

}  // namespace runtime
