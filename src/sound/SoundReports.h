// What the sound thread has to tell its caller, who comes for it on a thread
// of its own (the window's): the thread itself never calls out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/RuntimeError.h"

namespace sound {

struct SoundReports {
    // The libraries could not be bound: at most once a thread, and only once
    // a sound has been asked for.
    std::optional<runtime::RuntimeError> failure;
    // The libraries' own messages (alsa-lib's errors, SDL's log), which they
    // would otherwise write to standard error.
    std::vector<std::string> messages;
};

}  // namespace sound
