// Checked value types: an unsigned 8-bit field and a fixed table of slots.
// Arithmetic is done in plain integers; storing a result that does not fit,
// or touching a slot outside the table, raises the run-time error.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

[[noreturn]] void RaiseOverflow(long long value);
[[noreturn]] void RaiseSubscriptOutOfRange(long long slot, int last);

class Byte {
public:
    constexpr Byte() = default;
    // Implicit on purpose: `DigitPos = DigitPos + 1` checks the stored result.
    constexpr Byte(long long value) : value_(Checked(value)) {}

    constexpr operator int() const { return value_; }

private:
    static constexpr std::uint8_t Checked(long long value) {
        if (value < 0 || value > 255) RaiseOverflow(value);
        return static_cast<std::uint8_t>(value);
    }

    std::uint8_t value_ = 0;
};

// Slots 0 to Last, as in a table declared with bounds 0 To Last.
template <typename T, int Last>
class SlotTable {
public:
    T& operator[](long long slot) { return slots_[Checked(slot)]; }
    const T& operator[](long long slot) const { return slots_[Checked(slot)]; }
    static constexpr int LastSlot = Last;

private:
    static std::size_t Checked(long long slot) {
        if (slot < 0 || slot > Last) RaiseSubscriptOutOfRange(slot, Last);
        return static_cast<std::size_t>(slot);
    }

    std::array<T, Last + 1> slots_{};
};

}  // namespace runtime
