// The run-time error an action raises, if any. Needs the runtime library.
#pragma once

#include <optional>
#include <utility>

#include "runtime/RuntimeError.h"

template <typename Action>
std::optional<runtime::RuntimeError> Raised(Action&& action) {
    try {
        std::forward<Action>(action)();
    } catch (const runtime::RuntimeError& error) {
        return error;
    }
    return std::nullopt;
}

template <typename Action>
std::optional<runtime::ErrorKind> KindRaised(Action&& action) {
    const auto error = Raised(std::forward<Action>(action));
    if (!error) return std::nullopt;
    return error->kind();
}
