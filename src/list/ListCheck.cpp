#include "list/ListCheck.h"

namespace list {
namespace {

constexpr char16_t IdeographicSpace = u'\u3000';  // the full-width blank

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsFullWidthDigit(char16_t c) { return c >= u'\uFF10' && c <= u'\uFF19'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == IdeographicSpace; }

EntryVerdict Never(NeverWinReason reason) {
    EntryVerdict verdict;
    verdict.reason = reason;
    return verdict;
}

}  // namespace

EntryVerdict JudgeEntry(std::u16string_view entry) {
    using enum NeverWinReason;
    if (entry.empty()) return Never(EmptyRecord);

    // The digits of either width that end the entry: full-width ones are
    // named as such rather than as text that is not a number.
    std::size_t start = entry.size();
    bool fullWidth = false;
    while (start > 0 && (IsDigit(entry[start - 1]) || IsFullWidthDigit(entry[start - 1]))) {
        fullWidth = fullWidth || IsFullWidthDigit(entry[start - 1]);
        --start;
    }
    if (start == entry.size()) return Never(IsBlank(entry.back()) ? EndsInBlank : NoDigitsAtEnd);
    if (start == 0) return Never(NoBlankBeforeDigits);
    const char16_t before = entry[start - 1];
    if (before == IdeographicSpace) {
        return Never(fullWidth ? FullWidthBlankAndDigits : FullWidthBlank);
    }
    if (before != u' ') return Never(NoBlankBeforeDigits);
    if (fullWidth) return Never(FullWidthDigits);

    EntryVerdict verdict;
    verdict.prizeName = std::u16string(entry.substr(0, 2));
    verdict.digits = std::u16string(entry.substr(start));
    verdict.shortPrizeName = start - 1 < 2;
    return verdict;
}

std::vector<EntryVerdict> JudgeList(const std::vector<std::u16string>& entries) {
    std::vector<EntryVerdict> verdicts;
    for (const std::u16string& entry : entries) verdicts.push_back(JudgeEntry(entry));

    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const std::u16string& digits = verdicts[i].digits;
        if (verdicts[i].reason != NeverWinReason::None) continue;
        // The matcher tries the shorter endings first, as the digits are typed.
        for (std::size_t length = 1; length <= digits.size() && !verdicts[i].hiddenBy; ++length) {
            const std::u16string_view ending =
                std::u16string_view(digits).substr(digits.size() - length);
            const std::size_t last = length < digits.size() ? verdicts.size() : i;
            for (std::size_t j = 0; j < last; ++j) {
                if (j != i && verdicts[j].reason == NeverWinReason::None &&
                    verdicts[j].digits == ending) {
                    verdicts[i].hiddenBy = j;
                    break;
                }
            }
        }
    }
    return verdicts;
}

std::string RecordName(int entryNumber) {
    const std::string which =
        entryNumber == 0 ? "題名" : std::to_string(entryNumber) + " 件目の当選番号";
    return std::to_string(entryNumber + 1) + " 番目の記録（" + which + "）";
}

}  // namespace list
