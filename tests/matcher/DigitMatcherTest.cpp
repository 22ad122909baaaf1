#include <gtest/gtest.h>

#include <random>

#include "RecordingOutput.h"
#include "ReferenceList.h"
#include "Utf8.h"
#include "matcher/DigitMatcher.h"

using matcher::DigitMatcher;

using runtime::ToUtf8;
using Calls = std::vector<std::string>;

namespace {

std::vector<std::u16string> Wide(const std::vector<std::string>& entries) {
    std::vector<std::u16string> wide;
    for (const std::string& entry : entries) wide.push_back(FromUtf8(entry));
    return wide;
}

class MatcherTest : public testing::Test {
protected:
    void Load(const std::vector<std::string>& entries) { matcher.LoadEntries(Wide(entries)); }
    void Press(std::int16_t key) {
        std::int16_t KeyAscii = key;
        matcher.HandleKey(KeyAscii);
        EXPECT_EQ(KeyAscii, 0) << "key " << key << " was not swallowed";
    }
    // Returns the calls made by these keys only.
    Calls Type(const std::string& keys) {
        output.calls.clear();
        for (char key : keys) Press(static_cast<std::int16_t>(key));
        return output.calls;
    }
    void ExpectStartState() {
        const matcher::MatcherSnapshot state = matcher.Snapshot();
        EXPECT_EQ(state.DigitPos, 1u);
        EXPECT_EQ(state.Candidates, state.MasterEntries);
        EXPECT_EQ(state.TypedDigits, u"");
        EXPECT_EQ(output.entryText, "");
        EXPECT_EQ(output.counterText, "1");
    }

    RecordingOutput output;
    DigitMatcher matcher{output};
};

struct OutcomeCase {
    const char* name;
    std::vector<std::string> entries;
    std::string keys;
    Calls calls;
};
void PrintTo(const OutcomeCase& row, std::ostream* out) { *out << row.name; }

class Outcomes : public MatcherTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, MakeTheirEffectsInOrder) {
    Load(GetParam().entries);
    EXPECT_EQ(Type(GetParam().keys), GetParam().calls);
}

const std::vector<std::string> ThirdAndFirst{"三等 56", "一等 123456"};

INSTANTIATE_TEST_SUITE_P(
    Keys, Outcomes,
    testing::Values(
        // The two ends of the digits: a number holding 0 or 9 must be able to win.
        OutcomeCase{
            "ZeroIsADigit",
            {"二等 5037"},
            "7305",
            {"counter:2", "entry:7", "counter:3", "entry:37", "counter:4", "entry:037", "counter:5",
             "entry:5037", "win:二等 box=5037 counter=5", "entry:", "counter:1"}},
        OutcomeCase{"NineIsADigit",
                    {"三等 90"},
                    "09",
                    {"counter:2", "entry:0", "counter:3", "entry:90", "win:三等 box=90 counter=3",
                     "entry:", "counter:1"}},
        OutcomeCase{"PartialMatchesGrowToTheLeft",
                    {"一等 123456"},
                    "654",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "counter:4", "entry:456"}},
        OutcomeCase{"Win",
                    {"三等 56"},
                    "65",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "win:三等 box=56 counter=3",
                     "entry:", "counter:1"}},
        OutcomeCase{"Miss",
                    {"三等 56"},
                    "67",
                    {"counter:2", "entry:6", "counter:3", "entry:76", "sound:chi.wav",
                     "entry:", "counter:1"}},
        OutcomeCase{"ShorterNumberWinsFirstAndTheLongerOneIsNeverReached",
                    ThirdAndFirst,
                    "654",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "win:三等 box=56 counter=3",
                     "entry:", "counter:1", "counter:2", "entry:4", "sound:chi.wav",
                     "entry:", "counter:1"}},
        OutcomeCase{"SameDigitsTwiceAnnounceTheFirstSlotOnly",
                    {"一等 123", "二等 123"},
                    "321",
                    {"counter:2", "entry:3", "counter:3", "entry:23", "counter:4", "entry:123",
                     "win:一等 box=123 counter=4", "entry:", "counter:1"}},
        OutcomeCase{"LongPrizeNameIsCutToTwoCharacters",
                    {"特別賞 77"},
                    "77",
                    {"counter:2", "entry:7", "counter:3", "entry:77", "win:特別 box=77 counter=3",
                     "entry:", "counter:1"}},
        OutcomeCase{"NoEntriesDigitIsAMiss",
                    {},
                    "5",
                    {"counter:2", "entry:5", "sound:chi.wav", "entry:", "counter:1"}},
        OutcomeCase{"NoEntriesLetterBeepsAndMisses",
                    {},
                    "a",
                    {"counter:2", "beep", "sound:chi.wav", "entry:", "counter:1"}},
        OutcomeCase{"FullWidthBlankNeverWins",
                    {"三等　56"},
                    "651",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "counter:4", "entry:156",
                     "sound:chi.wav", "entry:", "counter:1"}},
        OutcomeCase{"NoBlankNeverWins",
                    {"三等56"},
                    "651",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "counter:4", "entry:156",
                     "sound:chi.wav", "entry:", "counter:1"}},
        // Entries with nothing before their digits drop out instead of stopping the program.
        OutcomeCase{"EmptyEntryDropsOut",
                    {"", "三等 56"},
                    "65",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "win:三等 box=56 counter=3",
                     "entry:", "counter:1"}},
        OutcomeCase{"DigitsOnlyEntryDropsOutAtItsFirstCharacter",
                    {"56"},
                    "65",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "sound:chi.wav",
                     "entry:", "counter:1"}},
        OutcomeCase{"DigitsOnlyEntryBesideAWinner",
                    {"56", "三等 56"},
                    "65",
                    {"counter:2", "entry:6", "counter:3", "entry:56", "win:三等 box=56 counter=3",
                     "entry:", "counter:1"}}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

struct NonDigitCase {
    const char* name;
    std::int16_t key;
};
void PrintTo(const NonDigitCase& row, std::ostream* out) { *out << row.name; }

class NonDigitKeys : public MatcherTest, public testing::WithParamInterface<NonDigitCase> {};

TEST_P(NonDigitKeys, BeepMissAndStartOverBeforeAndAfterDigits) {
    Load(ThirdAndFirst);
    for (const std::string typedBefore : {"", "6"}) {
        Type(typedBefore);
        output.calls.clear();
        Press(GetParam().key);
        std::string counter = "counter:" + std::to_string(typedBefore.size() + 2);
        EXPECT_EQ(output.calls, (Calls{counter, "beep", "sound:chi.wav", "entry:", "counter:1"}))
            << "after \"" << typedBefore << "\"";
        ExpectStartState();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NonDigitKeys,
    testing::Values(NonDigitCase{"Letter", 'a'}, NonDigitCase{"Backspace", 8},
                    NonDigitCase{"Enter", 13}, NonDigitCase{"Escape", 27},
                    NonDigitCase{"Slash", '/'}, NonDigitCase{"Colon", ':'},
                    NonDigitCase{"FullWidthOne", static_cast<std::int16_t>(0xFF11)},
                    NonDigitCase{"Negative", -1}),
    [](const testing::TestParamInfo<NonDigitCase>& info) { return std::string(info.param.name); });

TEST_F(MatcherTest, AfterEveryResetTheNextKeyActsAsTheFirst) {
    Load(ThirdAndFirst);
    for (const std::string ending : {"65", "67", "6x"}) {
        Type(ending);
        ExpectStartState();
        EXPECT_EQ(Type("6"), (Calls{"counter:2", "entry:6"})) << "after " << ending;
        EXPECT_EQ(matcher.Snapshot().CandidateCount(), 2u);
        Type("x");
    }
}

// The start state is the matcher's own doing, whatever it was in the middle of.
TEST_F(MatcherTest, LoadingEntriesMidNumberStartsOver) {
    Load(ThirdAndFirst);
    Type("6");
    Load({"一等 123456", "二等 5037", "三等 73"});
    const std::vector<std::u16string> entries{u"一等 123456", u"二等 5037", u"三等 73"};
    EXPECT_EQ(matcher.Snapshot(), (matcher::MatcherSnapshot{entries, entries, 1, u""}));
    EXPECT_EQ(Type("37"), (Calls{"counter:2", "entry:3", "counter:3", "entry:73",
                                 "win:三等 box=73 counter=3", "entry:", "counter:1"}));
}

TEST(MatcherInvariants, HoldAfterEveryKeyOfRandomTyping) {
    std::mt19937 random(20261213);
    auto pick = [&](const std::vector<std::string>& options) {
        return options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
    };
    const std::vector<std::string> prefixes{"一等 ",  "二等 ", "三等 ", "四等 ", "特別賞 ", "1等 ",
                                            "三等　", "三等",  "",      "x y ",  " "};
    const std::vector<std::string> keys{"0", "1", "9", "0", "1", "9", "4", "a"};

    for (int list = 0; list < 300; ++list) {
        std::vector<std::string> entries;
        std::vector<std::u16string> wideEntries;
        int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i) {
            std::string digits;
            int length = std::uniform_int_distribution<int>(0, 5)(random);
            for (int d = 0; d < length; ++d) digits += pick({"0", "1", "9"});
            entries.push_back(pick(prefixes) + digits);
            wideEntries.push_back(FromUtf8(entries.back()));
        }

        RecordingOutput output;
        DigitMatcher matcher(output);
        matcher.LoadEntries(wideEntries);
        reference::Matcher model(wideEntries);
        std::string history;

        for (int k = 0; k < 200; ++k) {
            std::string key = pick(keys);
            history += key;
            SCOPED_TRACE("list " + std::to_string(list) + " keys " + history);
            output.calls.clear();
            std::int16_t KeyAscii = key[0];
            matcher.HandleKey(KeyAscii);
            ASSERT_EQ(KeyAscii, 0);

            const reference::Matcher::Outcome expected = model.Key(key[0]);
            std::string last = output.calls.back();
            if (expected.kind == reference::Matcher::Outcome::Win) {
                const auto win =
                    std::find_if(output.calls.begin(), output.calls.end(),
                                 [](const std::string& c) { return c.starts_with("win:"); });
                ASSERT_NE(win, output.calls.end());
                EXPECT_TRUE(win->starts_with("win:" + ToUtf8(expected.prize) + " ")) << *win;
                EXPECT_EQ(std::count_if(win + 1, output.calls.end(),
                                        [](const std::string& c) { return c.starts_with("win:"); }),
                          0);
            } else if (expected.kind == reference::Matcher::Outcome::Miss) {
                EXPECT_NE(std::find(output.calls.begin(), output.calls.end(), "sound:chi.wav"),
                          output.calls.end());
            } else {
                EXPECT_EQ(last, "entry:" + ToUtf8(model.typed()));
            }

            const matcher::MatcherSnapshot state = matcher.Snapshot();
            ASSERT_EQ(state.TypedDigits, model.typed());
            ASSERT_EQ(state.DigitPos, model.typed().size() + 1);
            ASSERT_EQ(output.counterText, std::to_string(state.DigitPos));
            ASSERT_EQ(output.entryText, ToUtf8(model.typed()));
            std::vector<std::u16string> live =
                model.typed().empty() ? wideEntries : model.LiveFor(model.typed());
            ASSERT_EQ(state.Candidates, live);
        }
    }
}

}  // namespace
