// A plain model of the list file and the matcher, written apart from the
// program's code: whole files in memory, no streaming, no checked types.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

struct LoadedList {
    // "" when the list loads, else the error: "empty", "overflow", "subscript".
    std::string error;
    std::u16string title;
    std::vector<std::u16string> entries;
};

// Only files smaller than the 64 KiB that decide the encoding.
inline constexpr std::size_t LargestFile = 64 * 1024 - 1;

LoadedList Load(std::string_view bytes);

class Matcher {
public:
    explicit Matcher(std::vector<std::u16string> entries) : entries_(std::move(entries)) {}

    struct Outcome {
        enum { Partial, Win, Miss } kind;
        std::u16string prize;
    };
    Outcome Key(int key);
    const std::u16string& typed() const { return typed_; }
    // The entries, in list order, that are longer than typed and end in it.
    std::vector<std::u16string> LiveFor(const std::u16string& typed) const;

private:
    std::vector<std::u16string> entries_;
    std::u16string typed_;
};

}  // namespace reference
