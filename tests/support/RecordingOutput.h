// A MatcherOutput that records every call, so the matcher runs without a
// window: the matcher and list tests and the fuzz target listen through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "matcher/DigitMatcher.h"
#include "runtime/Strings.h"

class RecordingOutput : public matcher::MatcherOutput {
public:
    void SetEntryText(const std::u16string& text) override {
        entryText = runtime::ToUtf8(text);
        calls.push_back("entry:" + entryText);
    }
    void SetCounterText(const std::u16string& text) override {
        counterText = runtime::ToUtf8(text);
        calls.push_back("counter:" + counterText);
    }
    void PlayBeep() override { calls.push_back("beep"); }
    void PlaySoundFile(const std::u16string& SoundFile) override {
        calls.push_back("sound:" + runtime::ToUtf8(SoundFile));
    }
    // Records what the window shows while the win dialog is open.
    void AnnounceWin(const std::u16string& PrizeName) override {
        calls.push_back("win:" + runtime::ToUtf8(PrizeName) + " box=" + entryText +
                        " counter=" + counterText);
    }

    // What the calls of one kind ("sound", "win" ...) since calls was last
    // cleared were given, in order.
    std::vector<std::string> CallsOf(std::string_view kind) const {
        std::vector<std::string> given;
        const std::string prefix = std::string(kind) + ":";
        for (const std::string& call : calls)
            if (call.starts_with(prefix)) given.push_back(call.substr(prefix.size()));
        return given;
    }

    std::vector<std::string> calls;
    std::string entryText;
    std::string counterText = "1";
};
