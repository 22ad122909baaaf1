#include "matcher/DigitMatcher.h"

#include <numeric>
#include <string_view>
#include <utility>

#include "runtime/RuntimeError.h"

namespace matcher {
namespace {

std::u16string DecimalText(std::size_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// The entry's character at this distance from its right end, counted from 1;
// an entry needs one more character before it, its blank, to ever win there.
bool HasDigitAt(std::u16string_view entry, std::size_t distance, char16_t digit) {
    return entry.size() > distance && entry[entry.size() - distance] == digit;
}

bool BlankBefore(std::u16string_view entry, std::size_t distance) {
    return entry[entry.size() - distance - 1] == u' ';
}

}  // namespace

void DigitMatcher::LoadEntries(const std::vector<std::u16string>& entries) {
    if (entries.size() > MostEntries) {
        throw runtime::RuntimeError(runtime::ErrorKind::SubscriptOutOfRange,
                                    std::to_string(entries.size()) + " 件の当選番号は入りません。" +
                                        std::to_string(MostEntries) + " 件までです。");
    }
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
    Narrowed narrowed = Narrow(digit);
    TypedDigits.insert(TypedDigits.begin(), digit);
    output_.SetEntryText(TypedDigits);
    if (narrowed.completed) {
        output_.AnnounceWin(MasterEntries[*narrowed.completed].substr(0, 2));
        Reset();
    } else if (narrowed.survivors.empty()) {
        Miss();
    } else {
        Candidates = std::move(narrowed.survivors);
        ++DigitPos;
    }
}

DigitMatcher::Narrowed DigitMatcher::Narrow(char16_t digit) const {
    Narrowed narrowed;
    for (const std::size_t entry : Candidates) {
        if (!HasDigitAt(MasterEntries[entry], DigitPos, digit)) continue;
        narrowed.survivors.push_back(entry);
        if (BlankBefore(MasterEntries[entry], DigitPos)) {
            // The first completed in list order wins; no later one is looked at.
            narrowed.completed = entry;
            break;
        }
    }
    return narrowed;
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
