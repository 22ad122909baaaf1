// Fuzzes the list loader and the digit matcher together. An input is the
// bytes of pikarin.dat, then, after its last NUL byte, the keys typed: each
// byte one key. The program's results must agree with the reference model.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingOutput.h"
#include "ReferenceList.h"
#include "list/ListLoader.h"
#include "matcher/DigitMatcher.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"

using list::ListFileName;
using list::ListText;
using list::LoadWinningList;
using list::WinningList;
using matcher::DigitMatcher;

namespace {

[[noreturn]] void Disagree(const std::string& what) {
    std::fprintf(stderr, "disagrees with the reference: %s\n", what.c_str());
    std::abort();
}

void Expect(bool holds, const std::string& what) {
    if (!holds) Disagree(what);
}

std::string ErrorName(runtime::ErrorKind kind) {
    switch (kind) {
        case runtime::ErrorKind::InputPastEndOfFile:
            return "empty";
        case runtime::ErrorKind::Overflow:
            return "overflow";
        case runtime::ErrorKind::SubscriptOutOfRange:
            return "subscript";
        default:
            return "kind " + std::to_string(static_cast<int>(kind));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string folder = (std::filesystem::temp_directory_path() / "pikarin-fuzz-XXXXXX");
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.rfind('\0');
    const std::string_view listBytes = input.substr(0, split);
    const std::string_view keys =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    if (listBytes.size() > reference::LargestFile) return -1;

    std::ofstream(ListFileName, std::ios::binary | std::ios::trunc)
        .write(listBytes.data(), static_cast<std::streamsize>(listBytes.size()));

    RecordingOutput output;
    DigitMatcher matcher(output);
    std::string error;
    WinningList list;
    try {
        list = LoadWinningList();
        matcher.LoadEntries(list.Entries);
    } catch (const runtime::RuntimeError& raised) {
        error = ErrorName(raised.kind());
    }
    const reference::LoadedList expected = reference::Load(listBytes);
    Expect(error == expected.error,
           "load error '" + error + "', expected '" + expected.error + "'");
    if (!error.empty()) return 0;

    Expect(list.Title == expected.title, "title " + runtime::ToUtf8(list.Title));
    Expect(list.Entries == expected.entries, "entries");
    Expect(
        matcher.Snapshot() == matcher::MatcherSnapshot{expected.entries, expected.entries, 1, u""},
        "start state");
    std::u16string listText;
    for (const std::u16string& entry : expected.entries) listText += entry + u"\r\n";
    Expect(ListText(list) == listText, "list text");

    reference::Matcher model(expected.entries);
    for (const char key : keys) {
        output.calls.clear();
        std::int16_t KeyAscii = static_cast<unsigned char>(key);
        matcher.HandleKey(KeyAscii);
        const reference::Matcher::Outcome outcome = model.Key(static_cast<unsigned char>(key));
        Expect(KeyAscii == 0, "KeyAscii");
        const matcher::MatcherSnapshot state = matcher.Snapshot();
        Expect(state.TypedDigits == model.typed() &&
                   output.entryText == runtime::ToUtf8(model.typed()),
               "typed digits");
        Expect(state.DigitPos == model.typed().size() + 1, "DigitPos");
        using Outcome = reference::Matcher::Outcome;
        const std::vector<std::string> wins = output.CallsOf("win");
        Expect(
            outcome.kind == Outcome::Win
                ? wins.size() == 1 && wins[0].starts_with(runtime::ToUtf8(outcome.prize) + " box=")
                : wins.empty(),
            "win");
        Expect((output.CallsOf("sound") == std::vector<std::string>{"chi.wav"}) ==
                   (outcome.kind == Outcome::Miss),
               "miss sound");
    }
    return 0;
}
