#include "runtime/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace runtime {

std::variant<RegularFile, RegularFile::Refusal> RegularFile::Open(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return Refusal{errno, 0};
    if (!S_ISREG(status.st_mode)) return Refusal{0, status.st_mode};

    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return Refusal{errno, 0};
    RegularFile file(descriptor, status);
    if (fstat(descriptor, &file.status_) != 0) return Refusal{errno, 0};
    if (!S_ISREG(file.status_.st_mode)) return Refusal{0, file.status_.st_mode};
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return file;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace runtime
