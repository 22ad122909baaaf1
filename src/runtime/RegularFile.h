// Opening a file for reading only when it is a regular file, without ever
// blocking: a FIFO or a device named so is never opened, and one swapped in
// between the look and the open is caught on what was opened.
#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>
#include <variant>

namespace runtime {

class RegularFile {
public:
    // Why a name was not opened: the system's error number when looking at or
    // opening it failed, otherwise 0 and the mode of what it is instead.
    struct Refusal {
        int error = 0;
        mode_t mode = 0;
    };

    static std::variant<RegularFile, Refusal> Open(const std::string& name);

    RegularFile(RegularFile&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)), status_(other.status_) {}
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    int descriptor() const { return descriptor_; }
    // What was opened, as it was when opened.
    const struct stat& status() const { return status_; }

private:
    RegularFile(int descriptor, const struct stat& status)
        : descriptor_(descriptor), status_(status) {}

    int descriptor_;
    struct stat status_;
};

}  // namespace runtime
