// The digit matcher: the number on a postcard is typed from its last digit
// towards its first, and after each digit only the entries whose digits agree
// with everything typed so far stay live. A completed entry is a win, a digit
// that no live entry has (or any other key) is a miss; both start over.
//
// The entries come in once through LoadEntries; every visible or audible
// effect goes out through MatcherOutput, in order, so the matcher runs with
// or without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Checked.h"

namespace matcher {

class MatcherOutput {
public:
    virtual ~MatcherOutput() = default;
    virtual void SetEntryText(const std::u16string& text) = 0;
    virtual void SetCounterText(const std::u16string& text) = 0;
    virtual void PlayBeep() = 0;
    // Starts the sound and returns at once.
    virtual void PlaySoundFile(const std::u16string& SoundFile) = 0;
    // Chooses and plays the prize's sound; returns once the user has
    // dismissed the win dialog.
    virtual void AnnounceWin(const std::u16string& PrizeName) = 0;
};

// Slots 1 to TousenSu hold the entries in list order; slot 0 is never used.
using EntryTable = runtime::SlotTable<std::u16string, 12>;

// What the last key did; between keys it is always NothingMatched.
enum class MatchResult : std::uint8_t { NothingMatched, Matched, Won };

class DigitMatcher {
public:
    explicit DigitMatcher(MatcherOutput& output) : output_(output) {}
    DigitMatcher(const DigitMatcher&) = delete;
    DigitMatcher& operator=(const DigitMatcher&) = delete;

    // Takes the list's entries, in file order, and starts over. More than the
    // table holds raises the run-time error.
    void LoadEntries(const std::vector<std::u16string>& entries);

    // Handles one key of the entry box; KeyAscii is always 0 on return, so
    // the box never takes the character itself.
    void HandleKey(std::int16_t& KeyAscii);

    // Read-only views for tests and checks.
    int tousenSu() const { return TousenSu; }
    int candidateCount() const { return CandidateCount; }
    int digitPos() const { return DigitPos; }
    MatchResult matchState() const { return MatchState; }
    const std::u16string& masterEntry(int slot) const { return MasterEntries[slot]; }
    const std::u16string& candidate(int slot) const { return Candidates[slot]; }
    const std::u16string& typedDigits() const { return TypedDigits; }

private:
    // Moves the entries that agree with KeyChar to the front of Candidates
    // and returns how many there are; stops at a win.
    runtime::Byte ScanCandidates(const std::u16string& KeyChar);
    void ShowTypedDigits(const std::u16string& KeyChar);
    void Win(const std::u16string& KeyChar, runtime::Byte slot);
    void Reset();
    // Every candidate live again, nothing typed.
    void StartOver();

    MatcherOutput& output_;
    runtime::Byte TousenSu;
    EntryTable MasterEntries;
    EntryTable Candidates;
    runtime::Byte DigitPos = 1;
    MatchResult MatchState = MatchResult::NothingMatched;
    runtime::Byte CandidateCount;
    std::u16string TypedDigits;
    std::u16string SoundFile;
    std::u16string PrizeName;
};

}  // namespace matcher
