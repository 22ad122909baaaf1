#include "matcher/WinningRule.h"

#include <numeric>

#include "matcher/Entry.h"

namespace matcher {

Narrowed Narrow(const std::vector<std::u16string>& entries, const std::vector<std::size_t>& live,
                std::size_t digitPos, char16_t digit) {
    Narrowed narrowed;
    for (const std::size_t index : live) {
        const std::u16string& entry = entries[index];
        // Aligned at the right end; an entry this short has no blank left for its digits.
        if (entry.size() <= digitPos || entry[entry.size() - digitPos] != digit) continue;
        narrowed.survivors.push_back(index);
        if (SplitEntry(entry).digits.size() == digitPos) {
            narrowed.completed = index;
            break;
        }
    }
    return narrowed;
}

std::optional<std::size_t> FirstWin(const std::vector<std::u16string>& entries,
                                    std::u16string_view number) {
    std::vector<std::size_t> live(entries.size());
    std::iota(live.begin(), live.end(), std::size_t{0});
    for (std::size_t digitPos = 1; digitPos <= number.size() && !live.empty(); ++digitPos) {
        Narrowed narrowed = Narrow(entries, live, digitPos, number[number.size() - digitPos]);
        if (narrowed.completed) return narrowed.completed;
        live = std::move(narrowed.survivors);
    }
    return std::nullopt;
}

}  // namespace matcher
