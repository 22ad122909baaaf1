#include "matcher/DigitMatcher.h"

#include <numeric>
#include <utility>

#include "matcher/Entry.h"
#include "matcher/WinningRule.h"

namespace matcher {
namespace {

std::u16string DecimalText(std::size_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void DigitMatcher::LoadEntries(const std::vector<std::u16string>& entries) {
    MasterEntries = entries;
    StartOver();
}

void DigitMatcher::HandleKey(std::int16_t& KeyAscii) {
    const std::int16_t key = std::exchange(KeyAscii, 0);
    output_.SetCounterText(DecimalText(DigitPos + 1));
    if (key < u'0' || key > u'9') {
        output_.PlayBeep();
        Miss();
        return;
    }

    const auto digit = static_cast<char16_t>(key);
    Narrowed narrowed = Narrow(MasterEntries, Candidates, DigitPos, digit);
    TypedDigits.insert(TypedDigits.begin(), digit);
    output_.SetEntryText(TypedDigits);
    if (narrowed.completed) {
        output_.AnnounceWin(std::u16string(SplitEntry(MasterEntries[*narrowed.completed]).prize));
        Reset();
    } else if (narrowed.survivors.empty()) {
        Miss();
    } else {
        Candidates = std::move(narrowed.survivors);
        ++DigitPos;
    }
}

MatcherSnapshot DigitMatcher::Snapshot() const {
    MatcherSnapshot snapshot{MasterEntries, {}, DigitPos, TypedDigits};
    for (const std::size_t index : Candidates) snapshot.Candidates.push_back(MasterEntries[index]);
    return snapshot;
}

void DigitMatcher::Miss() {
    output_.PlaySoundFile(u"chi.wav");
    Reset();
}

void DigitMatcher::Reset() {
    output_.SetEntryText(u"");
    StartOver();
    output_.SetCounterText(u"1");
}

void DigitMatcher::StartOver() {
    Candidates.resize(MasterEntries.size());
    std::iota(Candidates.begin(), Candidates.end(), std::size_t{0});
    DigitPos = 1;
    TypedDigits.clear();
}

}  // namespace matcher
