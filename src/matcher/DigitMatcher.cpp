#include "matcher/DigitMatcher.h"

#include "runtime/Strings.h"

using runtime::DecimalText;
using runtime::Len;
using runtime::Mid;

namespace {
enum : int { NothingMatched = 0, Matched = 1, Won = 2 };
constexpr std::int16_t CodeOfZero = 48, CodeOfNine = 57;
}  // namespace

void DigitMatcher::HandleKey(std::int16_t& KeyAscii) {
    output_.SetCounterText(DecimalText(DigitPos + 1));

    if (KeyAscii >= CodeOfZero && KeyAscii <= CodeOfNine) {
        KeyChar = runtime::Chr(KeyAscii);
        ScanCandidates(KeyAscii);
        if (MatchState != Won) ShowTypedDigits(KeyAscii);
    } else {
        KeyAscii = 0;
        output_.PlayBeep();
    }

    switch (MatchState) {
        case Won:
            Reset(KeyAscii);
            break;
        case NothingMatched:
            SoundFile = u"chi.wav";
            output_.PlaySoundFile(SoundFile);
            Reset(KeyAscii);
            break;
        default:
            CandidateCount = SurvivorCount;
            MatchState = NothingMatched;
            SurvivorCount = 0;
            DigitPos = DigitPos + 1;
            break;
    }
}

void DigitMatcher::ScanCandidates(std::int16_t& KeyAscii) {
    for (ScanIndex = 1; ScanIndex <= CandidateCount; ScanIndex = ScanIndex + 1) {
        EntryLength = Len(Candidates[ScanIndex]);
        // An entry needs a character at this distance and one before it (its
        // blank) to match; an empty or digits-only entry drops out instead.
        if (EntryLength <= DigitPos) continue;
        CharPos = EntryLength - DigitPos + 1;
        if (Mid(Candidates[ScanIndex], CharPos, 1) != KeyChar) continue;

        MatchState = Matched;
        SurvivorCount = SurvivorCount + 1;
        Candidates[SurvivorCount] = std::u16string(Candidates[ScanIndex]);
        if (Mid(Candidates[SurvivorCount], CharPos - 1, 1) == u" ") {
            Win(KeyAscii);
            return;
        }
    }
}

void DigitMatcher::ShowTypedDigits(std::int16_t& KeyAscii) {
    TypedDigits = KeyChar + TypedDigits;
    KeyAscii = 0;
    output_.SetEntryText(TypedDigits);
}

void DigitMatcher::Win(std::int16_t& KeyAscii) {
    ShowTypedDigits(KeyAscii);
    PrizeName = runtime::Left(Candidates[SurvivorCount], 2);
    output_.AnnounceWin(PrizeName);
    MatchState = Won;
}

void DigitMatcher::Reset(std::int16_t& KeyAscii) {
    KeyAscii = 0;
    output_.SetEntryText(u"");
    for (ScanIndex = 1; ScanIndex <= TousenSu; ScanIndex = ScanIndex + 1) {
        Candidates[ScanIndex] = MasterEntries[ScanIndex];
    }
    DigitPos = 1;
    MatchState = NothingMatched;
    CandidateCount = TousenSu;
    SurvivorCount = 0;
    output_.SetCounterText(u"1");
    TypedDigits.clear();
}
