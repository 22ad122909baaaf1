// The digit matcher: the number on a postcard is typed from its last digit
// towards its first, and after each digit only the entries whose digits agree
// with everything typed so far stay live. A completed entry is a win, a digit
// that no live entry has (or any other key) is a miss; both start over.
//
// Every visible or audible effect goes out through MatcherOutput, in order,
// so the matcher runs with or without a window.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Checked.h"

class MatcherOutput {
public:
    virtual ~MatcherOutput() = default;
    virtual void SetEntryText(const std::u16string& text) = 0;
    virtual void SetCounterText(const std::u16string& text) = 0;
    virtual void PlayBeep() = 0;
    // Starts the sound and returns at once; SoundFile holds the same name afterwards.
    virtual void PlaySoundFile(std::u16string& SoundFile) = 0;
    // Returns once the user has dismissed the win dialog.
    virtual void AnnounceWin(const std::u16string& PrizeName) = 0;
};

// Slots 1 to TousenSu hold the entries in list order; slot 0 is never used.
using EntryTable = runtime::SlotTable<std::u16string, 12>;

class DigitMatcher {
public:
    explicit DigitMatcher(MatcherOutput& output) : output_(output) {}
    DigitMatcher(const DigitMatcher&) = delete;
    DigitMatcher& operator=(const DigitMatcher&) = delete;

    // Handles one key of the entry box; KeyAscii is always 0 on return, so
    // the box never takes the character itself.
    void HandleKey(std::int16_t& KeyAscii);

    runtime::Byte TousenSu;
    EntryTable MasterEntries;
    EntryTable Candidates;
    runtime::Byte DigitPos = 1;
    runtime::Byte MatchState;
    runtime::Byte CandidateCount;
    std::u16string KeyChar;
    std::u16string TypedDigits;
    runtime::Byte ScanIndex;
    runtime::Byte EntryLength;
    runtime::Byte CharPos;
    runtime::Byte SurvivorCount;
    std::u16string SoundFile;
    std::u16string PrizeName;

private:
    void ScanCandidates(std::int16_t& KeyAscii);
    void ShowTypedDigits(std::int16_t& KeyAscii);
    void Win(std::int16_t& KeyAscii);
    void Reset(std::int16_t& KeyAscii);

    MatcherOutput& output_;
};
