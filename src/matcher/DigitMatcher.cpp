#include "matcher/DigitMatcher.h"

#include "runtime/Strings.h"

namespace matcher {

using runtime::Byte;
using runtime::DecimalText;
using runtime::Len;
using runtime::Mid;

namespace {
constexpr std::int16_t CodeOfZero = 48, CodeOfNine = 57;
}  // namespace

void DigitMatcher::LoadEntries(const std::vector<std::u16string>& entries) {
    for (int slot = 1; slot <= EntryTable::LastSlot; ++slot) MasterEntries[slot].clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        MasterEntries[static_cast<long long>(i) + 1] = entries[i];
    }
    TousenSu = static_cast<long long>(entries.size());
    StartOver();
}

void DigitMatcher::HandleKey(std::int16_t& KeyAscii) {
    const std::int16_t key = KeyAscii;
    KeyAscii = 0;
    output_.SetCounterText(DecimalText(DigitPos + 1));

    Byte SurvivorCount = 0;
    if (key >= CodeOfZero && key <= CodeOfNine) {
        const std::u16string KeyChar = runtime::Chr(key);
        SurvivorCount = ScanCandidates(KeyChar);
        if (MatchState != MatchResult::Won) ShowTypedDigits(KeyChar);
    } else {
        output_.PlayBeep();
    }

    switch (MatchState) {
        case MatchResult::Won:
            Reset();
            break;
        case MatchResult::NothingMatched:
            SoundFile = u"chi.wav";
            output_.PlaySoundFile(SoundFile);
            Reset();
            break;
        case MatchResult::Matched:
            CandidateCount = SurvivorCount;
            MatchState = MatchResult::NothingMatched;
            DigitPos = DigitPos + 1;
            break;
    }
}

Byte DigitMatcher::ScanCandidates(const std::u16string& KeyChar) {
    Byte SurvivorCount = 0;
    for (Byte ScanIndex = 1; ScanIndex <= CandidateCount; ScanIndex = ScanIndex + 1) {
        const Byte EntryLength = Len(Candidates[ScanIndex]);
        // An entry needs a character at this distance and one before it (its
        // blank) to match; an empty or digits-only entry drops out instead.
        if (EntryLength <= DigitPos) continue;
        const Byte CharPos = EntryLength - DigitPos + 1;
        if (Mid(Candidates[ScanIndex], CharPos, 1) != KeyChar) continue;

        MatchState = MatchResult::Matched;
        SurvivorCount = SurvivorCount + 1;
        Candidates[SurvivorCount] = std::u16string(Candidates[ScanIndex]);
        if (Mid(Candidates[SurvivorCount], CharPos - 1, 1) == u" ") {
            Win(KeyChar, SurvivorCount);
            break;
        }
    }
    return SurvivorCount;
}

void DigitMatcher::ShowTypedDigits(const std::u16string& KeyChar) {
    TypedDigits = KeyChar + TypedDigits;
    output_.SetEntryText(TypedDigits);
}

void DigitMatcher::Win(const std::u16string& KeyChar, Byte slot) {
    ShowTypedDigits(KeyChar);
    PrizeName = runtime::Left(Candidates[slot], 2);
    output_.AnnounceWin(PrizeName);
    MatchState = MatchResult::Won;
}

void DigitMatcher::Reset() {
    output_.SetEntryText(u"");
    StartOver();
    output_.SetCounterText(u"1");
}

void DigitMatcher::StartOver() {
    for (Byte ScanIndex = 1; ScanIndex <= TousenSu; ScanIndex = ScanIndex + 1) {
        Candidates[ScanIndex] = MasterEntries[ScanIndex];
    }
    DigitPos = 1;
    MatchState = MatchResult::NothingMatched;
    CandidateCount = TousenSu;
    TypedDigits.clear();
}

}  // namespace matcher
