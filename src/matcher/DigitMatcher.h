// The digit matcher: the number on a postcard is typed from its last digit
// towards its first, and after each digit only the entries whose digits agree
// with everything typed so far stay live. A completed entry is a win, a digit
// that no live entry has (or any other key) is a miss; both start over.
//
// The entries come in once through LoadEntries; every visible or audible
// effect goes out through MatcherOutput, in order, so the matcher runs with
// or without a window. What an entry is and what wins are Entry.h's and
// WinningRule.h's, which the loader and the list check ask too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// What the matcher holds at a moment, as a value a test can compare. Every
// list counts from 0, in list order.
struct MatcherSnapshot {
    std::vector<std::u16string> MasterEntries;
    // The live candidates' texts.
    std::vector<std::u16string> Candidates;
    std::size_t DigitPos = 1;
    std::u16string TypedDigits;

    std::size_t TousenSu() const { return MasterEntries.size(); }
    std::size_t CandidateCount() const { return Candidates.size(); }
    bool operator==(const MatcherSnapshot&) const = default;
};

class DigitMatcher {
public:
    explicit DigitMatcher(MatcherOutput& output) : output_(output) {}
    DigitMatcher(const DigitMatcher&) = delete;
    DigitMatcher& operator=(const DigitMatcher&) = delete;

    // Takes the list's entries, in file order, and starts over. The loader
    // holds them to MostEntries (Entry.h).
    void LoadEntries(const std::vector<std::u16string>& entries);

    // Handles one key of the entry box; KeyAscii is always 0 on return, so
    // the box never takes the character itself.
    void HandleKey(std::int16_t& KeyAscii);

    MatcherSnapshot Snapshot() const;

private:
    void Miss();
    // Empties the box, makes every entry live again and sets the counter to 1.
    void Reset();
    void StartOver();

    MatcherOutput& output_;
    std::vector<std::u16string> MasterEntries;
    // The live candidates, as indexes into MasterEntries, in list order.
    std::vector<std::size_t> Candidates;
    // How far from the right end of each candidate the next digit is compared.
    std::size_t DigitPos = 1;
    // The digits of the current number, the latest at the left.
    std::u16string TypedDigits;
};

}  // namespace matcher
