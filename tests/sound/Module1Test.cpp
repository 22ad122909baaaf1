#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BlockingGuard.h"
#include "Raised.h"
#include "SoundTestSupport.h"
#include "Utf8.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "sound/Module1.h"
#include "sound/Player.h"

namespace {

using namespace soundtest;

// ---- PrizeSound ----

struct PrizeRow {
    const char* name;
    std::u16string prize;
    std::u16string sound;
};

class PrizeSoundTest : public testing::TestWithParam<PrizeRow> {};

TEST_P(PrizeSoundTest, ChoosesByExactName) {
    EXPECT_EQ(runtime::ToUtf8(sound::PrizeSound(GetParam().prize)),
              runtime::ToUtf8(GetParam().sound));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrizeSoundTest,
    testing::Values(PrizeRow{"fourth", u"四等", u"yontou.wav"},
                    PrizeRow{"third", u"三等", u"santou.wav"},
                    PrizeRow{"second", u"二等", u"nitou.wav"},
                    PrizeRow{"first", u"一等", u"ichitou.wav"},
                    PrizeRow{"special", u"特別", u"atari.wav"},
                    PrizeRow{"ascii_digit_one", u"1等", u"atari.wav"},
                    PrizeRow{"fullwidth_digit_one", u"１等", u"atari.wav"},
                    PrizeRow{"one_kanji_and_blank", u"一 ", u"atari.wav"},
                    PrizeRow{"first_with_trailing_blank", u"一等 ", u"atari.wav"},
                    PrizeRow{"empty", u"", u"atari.wav"}),
    [](const testing::TestParamInfo<PrizeRow>& info) { return std::string(info.param.name); });

// ---- binding the libraries ----

struct BindingRow {
    const char* name;
    sound::SoundLibraries libraries;
    std::string file;   // what the first sound is, in the device's format or not a WAV
    const char* named;  // what the message must name
    const char* package;
};

class BindingFailureTest : public testing::TestWithParam<BindingRow> {};

// SDL2_mixer is bound only for a sound that is not a WAV.
TEST_P(BindingFailureTest, IsReportedOnceAsALibraryBindingErrorThatSaysWhatToInstall) {
    const BindingRow& row = GetParam();
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    TempWorkingFolder folder;
    WriteBytes(folder.path() / "sound", row.file);
    sound::SoundThread thread(
        [&row](const sound::Note& note) { return sound::MakeSoundSystem(row.libraries, note); });
    thread.Play("sound");
    pollfd poll{thread.ReportDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&poll, 1, 10'000), 1) << "nothing reported";
    const auto failure = thread.TakeReports().failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), runtime::ErrorKind::LibraryBinding);
    const std::string message = failure->what();
    EXPECT_NE(message.find(row.named), std::string::npos) << message;
    EXPECT_NE(message.find(row.package), std::string::npos) << message;
}

std::string OggHead() { return "OggS" + std::string(60, '\0'); }

std::string ShortWav() {
    std::ostringstream bytes;
    TempFolder folder;
    WriteWav(folder.path() / "a.wav", Sawtooth(100, 1000, 10, 90));
    std::ifstream in(folder.path() / "a.wav", std::ios::binary);
    bytes << in.rdbuf();
    return bytes.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindingFailureTest,
    testing::Values(BindingRow{"sdl_missing",
                               {"libSDL2-absent.so.0"},
                               ShortWav(),
                               "libSDL2-absent.so.0",
                               "libsdl2-2.0-0"},
                    BindingRow{"mixer_missing_for_an_ogg",
                               {sound::SoundLibraries().sdl, "libSDL2_mixer-absent.so.0"},
                               OggHead(),
                               "libSDL2_mixer-absent.so.0",
                               "libsdl2-mixer-2.0-0"},
                    BindingRow{"mixer_entry_point_missing",
                               {sound::SoundLibraries().sdl, sound::SoundLibraries().sdl},
                               OggHead(),
                               "Mix_OpenAudioDevice",
                               "libsdl2-mixer-2.0-0"}),
    [](const testing::TestParamInfo<BindingRow>& info) { return std::string(info.param.name); });

// ---- what a process loads and how it ends (each in a fresh child) ----

bool Mapped(const char* library) {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find(library) != std::string::npos;
}

class SoundLoadingDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The sound thread loads the library in the background: wait for it.
bool MappedSoon(const char* library) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Mapped(library) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Mapped(library);
}

TEST_F(SoundLoadingDeathTest, SoundLibraryIsMappedOnlyFromTheFirstSound) {
    EXPECT_EXIT(
        {
            ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
            if (Mapped("libSDL2")) _exit(1);
            sound::SoundPlayer player;
            sound::PrizeSound(u"一等");
            if (Mapped("libSDL2")) _exit(2);
            player.PlaySoundFile(u"absent.wav");
            _exit(MappedSoon("libSDL2") ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SoundLoadingDeathTest, LoadingMapsTheLibraryWithoutASound) {
    EXPECT_EXIT(
        {
            ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
            sound::SoundPlayer player;
            player.LoadSound();
            _exit(MappedSoon("libSDL2") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// SDL2_mixer pulls in every codec library Debian builds it with: a WAV needs none.
TEST_F(SoundLoadingDeathTest, AWavIsPlayedWithoutSdl2MixerWhichComesOnlyForAnotherFormat) {
    EXPECT_EXIT(
        {
            DiskCapture capture;
            WriteWav(capture.folder() / "chi.wav", Sawtooth(SampleRate / 4, 1000, 10, 90));
            WriteBytes(capture.folder() / "other.ogg", "OggS" + std::string(60, '\0'));
            sound::SoundPlayer player;
            player.PlaySoundFile(u"chi.wav");
            const Samples output = capture.WaitFor(
                0, [](const Samples& out) { return !AllSilent(out, 0, out.size()); });
            if (AllSilent(output, 0, output.size())) _exit(1);
            if (Mapped("libSDL2_mixer")) _exit(2);
            player.PlaySoundFile(u"other.ogg");
            _exit(MappedSoon("libSDL2_mixer") ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

struct EncodingRow {
    const char* name;
    Encoding encoding;
};

class EncodingDeathTest : public testing::TestWithParam<EncodingRow> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Every encoding SDL's own loader reads is heard, and none loads SDL2_mixer.
TEST_P(EncodingDeathTest, IsHeardWithoutSdl2Mixer) {
    EXPECT_EXIT(
        {
            DiskCapture capture;
            WriteEncodedWav(capture.folder() / "chi.wav", Sawtooth(SampleRate / 2, 2000, 60, 100),
                            GetParam().encoding);
            sound::SoundPlayer player;
            player.PlaySoundFile(u"chi.wav");
            const auto loud = [](const Samples& out) {
                return std::any_of(out.begin(), out.end(), [](std::int16_t s) { return s > 1000; });
            };
            if (!loud(capture.WaitFor(0, loud))) _exit(1);
            _exit(Mapped("libSDL2_mixer") ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, EncodingDeathTest,
                         testing::Values(EncodingRow{"pcm_u8", Encoding::PcmU8},
                                         EncodingRow{"pcm_s16", Encoding::PcmS16},
                                         EncodingRow{"pcm_s24", Encoding::PcmS24},
                                         EncodingRow{"pcm_s32", Encoding::PcmS32},
                                         EncodingRow{"float32", Encoding::Float32},
                                         EncodingRow{"mu_law", Encoding::MuLaw},
                                         EncodingRow{"a_law", Encoding::ALaw},
                                         EncodingRow{"ima_adpcm", Encoding::ImaAdpcm},
                                         EncodingRow{"ms_adpcm", Encoding::MsAdpcm}),
                         [](const testing::TestParamInfo<EncodingRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SoundLoadingDeathTest, SigtermStillEndsTheProcessAfterASound) {
    EXPECT_EXIT(
        {
            DiskCapture capture;
            WriteWav(capture.folder() / "chi.wav", Sawtooth(SampleRate / 4, 1000, 10, 90));
            sound::SoundPlayer player;
            player.PlaySoundFile(u"chi.wav");
            const Samples output = capture.WaitFor(
                0, [](const Samples& out) { return !AllSilent(out, 0, out.size()); });
            if (AllSilent(output, 0, output.size())) _exit(1);
            raise(SIGTERM);
            _exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// A sound server that takes the connection and never answers, as a stopped
// pipewire-pulse does: SDL waits about 30 s for it.
class WedgedServer {
public:
    explicit WedgedServer(const std::filesystem::path& socketPath) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0) {
            _exit(10);
        }
    }
    // Waits until a client has connected; the connection is kept and never answered.
    void AcceptOne() { connections_.push_back(accept(listener_, nullptr, nullptr)); }
    // Whether every connection is still held open by its client.
    bool AllStillOpen() const {
        for (int connection : connections_) {
            // Whatever the client sent is read and dropped; its end reads as 0.
            for (;;) {
                char bytes[4096];
                const ssize_t got = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
                if (got == 0) return false;
                if (got < 0) break;
            }
        }
        return true;
    }

private:
    int listener_ = -1;
    std::vector<int> connections_;
};

// Neither a sound nor the process's end waits for a device that never opens.
TEST_F(SoundLoadingDeathTest, AWedgedServerHoldsNeitherTheCallerNorTheEnd) {
    EXPECT_EXIT(
        {
            BlockingGuard guard;  // the server would hold a waiting caller 30 s
            TempFolder folder;
            ScopedEnvironment driver("SDL_AUDIODRIVER", "pulseaudio");
            ScopedEnvironment server("PULSE_SERVER", "unix:" + (folder.path() / "pulse").string());
            ScopedWorkingFolder examples(PIKARIN_EXAMPLES_DIR);
            WedgedServer wedged(folder.path() / "pulse");
            sound::SoundPlayer player;
            player.PlaySoundFile(u"chi.wav");
            wedged.AcceptOne();  // the sound thread is now waiting for the server
            player.PlaySoundFile(u"chi.wav");
            if (!wedged.AllStillOpen()) _exit(1);  // the call waited until SDL gave up
            // Held: the player says so at once, and the process must end without
            // its static destructors.
            if (player.Close()) _exit(2);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SoundLoadingDeathTest, WithoutAnAudioDeviceSoundsAreSilentAndRaiseNothing) {
    EXPECT_EXIT(
        {
            ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
            ScopedWorkingFolder examples(PIKARIN_EXAMPLES_DIR);
            sound::SoundPlayer player;
            player.PlaySoundFile(u"chi.wav");
            player.PlaySoundFile(u"ichitou.wav");
            _exit(player.Close() && !player.TakeReports().failure ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---- what a sound costs (each in a fresh child, whose peak memory is its own) ----

std::size_t PeakMemoryBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

struct CostRow {
    const char* name;
    WavShape shape;
    bool heard;  // else silent; either way it costs little
};

class CostlySoundDeathTest : public testing::TestWithParam<CostRow> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Decoded whole in the device's format these would take from 176 MB to 1.7 GB
// and seconds of the caller's time; asked for twice, they must still cost
// no more than tens of megabytes.
TEST_P(CostlySoundDeathTest, TakesLittleMemoryAndIsHeardOrSilent) {
    const CostRow& row = GetParam();
    EXPECT_EXIT(
        {
            int outcome = 0;
            {
                DiskCapture capture;
                WriteLargeWav(capture.folder() / "chi.wav", row.shape);
                sound::SoundPlayer player;
                const std::size_t before = PeakMemoryBytes();
                std::u16string name = u"chi.wav";
                player.PlaySoundFile(name);
                player.PlaySoundFile(name);
                const Samples output = capture.WaitFor(0, [](const Samples& out) {
                    return !AllSilent(out, 0, out.size()) || out.size() >= SampleRate;
                });
                const bool heard = !AllSilent(output, 0, output.size());
                if (heard != row.heard) outcome = 1;
                if (PeakMemoryBytes() - before > 48u * 1024 * 1024) outcome |= 2;
            }
            _exit(outcome);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CostlySoundDeathTest,
    testing::Values(
        // sox -n -r 8000 -b 8 -c 1 -e unsigned-integer chi.wav synth 7800 sine 440
        CostRow{"rate_8k_8bit_mono_62MB", {8000, 8, 1, 62'400'000}, true},
        CostRow{"rate_1k_8bit_mono_2MB", {1000, 8, 1, 2'000'000}, true},
        // Small enough to be decoded whole by its size, not by its cost (88 MB).
        CostRow{"rate_1k_8bit_mono_500kB", {1000, 8, 1, 500'000}, true},
        CostRow{"device_format_60MB", {44100, 16, 2, 60'000'000}, true},
        CostRow{"rate_96k_32bit_6ch_60MB", {96000, 32, 6, 60'000'000}, true},
        // SDL has no 24-bit samples: they are widened as they are read.
        CostRow{"rate_48k_24bit_stereo_20MB", {48000, 24, 2, 20'000'000}, true},
        // Decoders read a WAV's other chunks whole.
        CostRow{"list_chunk_of_60MB", {44100, 16, 2, 100'000, 60'000'000}, false}),
    [](const testing::TestParamInfo<CostRow>& info) { return std::string(info.param.name); });

// ---- the sound output ----

// Each test its own capture and its own player, which opens the device (and
// so the capture's file) at its first sound and closes it as the test ends.
class SoundOutputTest : public testing::Test {
protected:
    void Play(const std::u16string& name) { player_->PlaySoundFile(name); }

    // Waits until sound has started playing in the output from frame on.
    void WaitUntilPlaying(std::size_t frame, const Samples& sound) {
        const Samples head(sound.begin(), sound.begin() + 2048);
        const Samples output = capture_->WaitFor(
            frame, [&](const Samples& out) { return FindWhole(out, head).has_value(); });
        ASSERT_TRUE(FindWhole(output, head)) << "the sound never started";
    }

    // The output once sound has played whole, with the device's lag after it.
    Samples WaitUntilPlayedWhole(std::size_t frame, const Samples& sound) {
        return capture_->WaitFor(frame, [&](const Samples& out) {
            const auto at = FindWhole(out, sound);
            return at && out.size() >= *at + sound.size() + DeviceLagFrames;
        });
    }

    DiskCapture capture;
    DiskCapture* capture_ = &capture;
    std::unique_ptr<sound::SoundPlayer> player_ = PlayerKeepingTheDeviceOpen();
};

// The frame after the last one of sound heard in one piece from its start on.
std::size_t PlayedFrom(const Samples& output, const Samples& sound) {
    const auto at = FindWhole(output, Samples(sound.begin(), sound.begin() + 2048));
    if (!at) return output.size();
    std::size_t played = 0;
    while (*at + played < output.size() && played < sound.size() &&
           output[*at + played] == sound[played]) {
        ++played;
    }
    return *at + played;
}

TEST_F(SoundOutputTest, PlayedFileReachesTheOutputWholeAndThenStops) {
    const Samples tone = Sawtooth(SampleRate / 2, 1000, 40, 150);
    WriteWav(capture_->folder() / "tone.wav", tone);

    const std::size_t start = capture_->Frames();
    Play(u"tone.wav");
    const Samples output = WaitUntilPlayedWhole(start, tone);

    const auto at = FindWhole(output, tone);
    ASSERT_TRUE(at) << "the file's samples never appeared in the output";
    EXPECT_TRUE(AllSilent(output, 0, *at)) << "something played before the file";
    EXPECT_TRUE(AllSilent(output, *at + tone.size(), output.size())) << "it did not stop";
}

// A short sound in a file too large to be decoded whole is streamed, and a
// stream plays once, as a decoded sound does.
TEST_F(SoundOutputTest, StreamedSoundPlaysOnceAndStops) {
    const Samples tone = Sawtooth(SampleRate / 4, -1000, -40, 150);
    WriteWav(capture_->folder() / "streamed.wav", tone, 600 * 1024);

    const std::size_t start = capture_->Frames();
    Play(u"streamed.wav");
    const std::size_t quiet = SampleRate;
    const Samples output = capture_->WaitFor(start, [&](const Samples& out) {
        const auto at = FindWhole(out, tone);
        return at && out.size() >= *at + tone.size() + quiet;
    });

    const auto at = FindWhole(output, tone);
    ASSERT_TRUE(at) << "the streamed sound was not heard whole";
    ASSERT_GE(output.size(), *at + tone.size() + quiet);
    EXPECT_TRUE(AllSilent(output, *at + tone.size(), output.size())) << "it played again";
}

// Sounds of up to about 3 s are decoded whole, longer ones streamed; a new
// sound ends the old one whichever way each is played.
struct CutOffRow {
    const char* name;
    std::size_t firstFrames;   // long enough to be playing still, however busy the machine
    std::size_t secondFrames;  // a long one is checked as far as the output goes
};

class CutOffTest : public SoundOutputTest, public testing::WithParamInterface<CutOffRow> {};

TEST_P(CutOffTest, SecondSoundCutsOffTheFirst) {
    const CutOffRow& row = GetParam();
    const Samples first = Sawtooth(row.firstFrames, 2000, 30, 200);     // positive
    const Samples second = Sawtooth(row.secondFrames, -3000, -70, 90);  // negative
    const std::string firstName = std::string("first-") + row.name + ".wav";
    const std::string secondName = std::string("second-") + row.name + ".wav";
    WriteWav(capture_->folder() / firstName, first);
    WriteWav(capture_->folder() / secondName, second);
    const std::size_t heardOfSecond = std::min<std::size_t>(second.size(), SampleRate / 2);

    const std::size_t start = capture_->Frames();
    Play(FromUtf8(firstName));
    WaitUntilPlaying(start, first);
    Play(FromUtf8(secondName));
    const Samples secondHead(second.begin(), second.begin() + 2048);
    const Samples output = capture_->WaitFor(start, [&](const Samples& out) {
        const auto at = FindWhole(out, secondHead);
        return at && out.size() >= *at + heardOfSecond + DeviceLagFrames;
    });

    const auto secondAt = FindWhole(output, secondHead);
    ASSERT_TRUE(secondAt) << "the second sound never started";
    const auto firstAt = FindWhole(output, Samples(first.begin(), first.begin() + 2048));
    ASSERT_TRUE(firstAt);
    ASSERT_LT(*firstAt, *secondAt);
    // From its start up to the switch the output is the first sound, cut short.
    std::size_t played = 0;
    while (*firstAt + played < *secondAt && output[*firstAt + played] == first[played]) ++played;
    EXPECT_LT(played, first.size()) << "the first sound was not cut off";
    EXPECT_TRUE(AllSilent(output, *firstAt + played, *secondAt))
        << "the first sound went on beside the second";
    const Samples heard(output.begin() + static_cast<std::ptrdiff_t>(*secondAt),
                        output.begin() + static_cast<std::ptrdiff_t>(*secondAt + heardOfSecond));
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), second.begin()))
        << "the second sound was not heard alone";
    if (heardOfSecond == second.size()) {
        EXPECT_TRUE(AllSilent(output, *secondAt + second.size(), output.size()))
            << "the first sound came back after the second";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutOffTest,
    testing::Values(CutOffRow{"streamed_then_decoded", 30 * SampleRate, SampleRate / 4},
                    CutOffRow{"decoded_then_streamed", 5 * SampleRate / 2, 20 * SampleRate},
                    CutOffRow{"streamed_then_streamed", 30 * SampleRate, 20 * SampleRate},
                    CutOffRow{"decoded_then_decoded", 5 * SampleRate / 2, SampleRate / 4}),
    [](const testing::TestParamInfo<CutOffRow>& info) { return std::string(info.param.name); });

struct UnplayableRow {
    const char* name;
    const char* file;
    std::optional<std::string> content;  // none: the file does not exist
    void (*make)(const std::filesystem::path& file) = nullptr;
};

class UnplayableSoundTest : public SoundOutputTest,
                            public testing::WithParamInterface<UnplayableRow> {};

TEST_P(UnplayableSoundTest, IsSilentRaisesNothingAndEndsTheSoundPlaying) {
    const UnplayableRow& row = GetParam();
    if (row.content) WriteBytes(capture_->folder() / row.file, *row.content);
    if (row.make) row.make(capture_->folder() / row.file);
    // Long enough that the call comes while it plays, however busy the machine.
    const Samples before = Sawtooth(30 * SampleRate, 500, 25, 120);
    const std::string beforeName = std::string("before-") + row.name + ".wav";
    WriteWav(capture_->folder() / beforeName, before);

    const std::size_t start = capture_->Frames();
    Play(FromUtf8(beforeName));
    WaitUntilPlaying(start, before);
    {
        BlockingGuard guard;
        EXPECT_NO_THROW(Play(FromUtf8(row.file)));
    }

    // What was heard, in order: the start of the sound playing, then silence.
    const std::size_t quiet = SampleRate / 4;
    const Samples output = capture_->WaitFor(start, [&](const Samples& out) {
        const std::size_t end = PlayedFrom(out, before);
        return out.size() >= end + quiet;
    });
    const auto at = FindWhole(output, Samples(before.begin(), before.begin() + 2048));
    ASSERT_TRUE(at);
    EXPECT_TRUE(AllSilent(output, 0, *at));
    const std::size_t end = PlayedFrom(output, before);
    ASSERT_GE(output.size(), end + quiet) << "the sound playing went on";
    EXPECT_LT(end - *at, before.size());
    EXPECT_TRUE(AllSilent(output, end, output.size()));
}

std::string TruncatedRiff() {
    std::string bytes = "RIFF\x24\x10\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00";
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnplayableSoundTest,
    testing::Values(UnplayableRow{"missing", "missing.wav", std::nullopt},
                    UnplayableRow{"empty", "empty.wav", std::string()},
                    UnplayableRow{"text", "text.wav", std::string("not a sound at all\n")},
                    UnplayableRow{"truncated_header", "truncated.wav", TruncatedRiff()},
                    UnplayableRow{"fifo", "fifo.wav", std::nullopt,
                                  [](const std::filesystem::path& file) {
                                      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                                  }},
                    UnplayableRow{"link_to_dev_zero", "zero.wav", std::nullopt,
                                  [](const std::filesystem::path& file) {
                                      std::filesystem::create_symlink("/dev/zero", file);
                                  }},
                    // A playable sound past 64 MB, sparse so that it costs no disk.
                    UnplayableRow{"over_64_MB", "huge.wav", std::nullopt,
                                  [](const std::filesystem::path& file) {
                                      WriteWav(file, Sawtooth(SampleRate / 4, 1000, 10, 90));
                                      std::filesystem::resize_file(file, 64 * 1024 * 1024 + 1);
                                  }},
                    UnplayableRow{"folder", "folder.wav", std::nullopt,
                                  [](const std::filesystem::path& file) {
                                      std::filesystem::create_directory(file);
                                  }}),
    [](const testing::TestParamInfo<UnplayableRow>& info) { return std::string(info.param.name); });

// A sound that played once is heard as its file is at the next call.
struct ChangeRow {
    const char* name;
    void (*change)(const std::filesystem::path& file, const Samples& replacement);
    bool heard;  // whether the replacement is heard, else silence
};

class ChangedSoundTest : public SoundOutputTest, public testing::WithParamInterface<ChangeRow> {};

TEST_P(ChangedSoundTest, IsPlayedAsTheFileIsNow) {
    const ChangeRow& row = GetParam();
    const std::string name = std::string("changed-") + row.name + ".wav";
    const std::filesystem::path file = capture_->folder() / name;
    // The same length, so only the samples tell them apart.
    const Samples original = Sawtooth(SampleRate / 4, 1500, 20, 100);
    const Samples replacement = Sawtooth(SampleRate / 4, -1500, -20, 100);
    WriteWav(file, original);

    std::size_t start = capture_->Frames();
    Play(FromUtf8(name));
    ASSERT_TRUE(FindWhole(WaitUntilPlayedWhole(start, original), original));

    row.change(file, replacement);
    start = capture_->Frames();
    Play(FromUtf8(name));
    if (row.heard) {
        const Samples output = WaitUntilPlayedWhole(start, replacement);
        EXPECT_TRUE(FindWhole(output, replacement)) << "the file as it is now was not heard";
        EXPECT_FALSE(FindWhole(output, Samples(original.begin(), original.begin() + 2048)))
            << "the file as it was was heard";
    } else {
        const std::size_t quiet = SampleRate / 2;
        const Samples output = capture_->WaitFor(
            start, [&](const Samples& out) { return out.size() >= DeviceLagFrames + quiet; });
        ASSERT_GE(output.size(), DeviceLagFrames + quiet);
        EXPECT_TRUE(AllSilent(output, DeviceLagFrames, output.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedSoundTest,
    testing::Values(ChangeRow{"removed",
                              [](const std::filesystem::path& file, const Samples&) {
                                  std::filesystem::remove(file);
                              },
                              false},
                    ChangeRow{"replaced_by_rename",
                              [](const std::filesystem::path& file, const Samples& replacement) {
                                  const std::filesystem::path next = file.string() + ".new";
                                  WriteWav(next, replacement);
                                  std::filesystem::rename(next, file);
                              },
                              true},
                    ChangeRow{"rewritten_in_place",
                              [](const std::filesystem::path& file, const Samples& replacement) {
                                  const auto written = std::filesystem::last_write_time(file);
                                  WriteWav(file, replacement);
                                  // Same inode and size: only the time tells, even on a coarse
                                  // clock.
                                  std::filesystem::last_write_time(
                                      file, written + std::chrono::seconds(1));
                              },
                              true},
                    // As cp -p or a restore leaves it: only the inode tells.
                    ChangeRow{"renamed_in_place_with_the_old_size_and_time",
                              [](const std::filesystem::path& file, const Samples& replacement) {
                                  const std::filesystem::path next = file.string() + ".new";
                                  WriteWav(next, replacement);
                                  std::filesystem::last_write_time(
                                      next, std::filesystem::last_write_time(file));
                                  std::filesystem::rename(next, file);
                              },
                              true},
                    // Only the nanoseconds of the time tell.
                    ChangeRow{"rewritten_within_the_same_second",
                              [](const std::filesystem::path& file, const Samples& replacement) {
                                  using std::chrono::milliseconds;
                                  const auto written = std::filesystem::last_write_time(file);
                                  const auto second =
                                      std::chrono::floor<std::chrono::seconds>(written);
                                  WriteWav(file, replacement);
                                  std::filesystem::last_write_time(
                                      file, written - second >= milliseconds(500)
                                                ? written - milliseconds(1)
                                                : written + milliseconds(1));
                              },
                              true},
                    ChangeRow{"replaced_by_a_fifo",
                              [](const std::filesystem::path& file, const Samples&) {
                                  std::filesystem::remove(file);
                                  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                              },
                              false}),
    [](const testing::TestParamInfo<ChangeRow>& info) { return std::string(info.param.name); });

// The sounds of the example folder load and are heard.
class ExampleSoundTest : public SoundOutputTest, public testing::WithParamInterface<const char*> {};

TEST_P(ExampleSoundTest, IsHeard) {
    const std::filesystem::path source = std::filesystem::path(PIKARIN_EXAMPLES_DIR) / GetParam();
    std::filesystem::copy_file(source, capture_->folder() / GetParam(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::size_t start = capture_->Frames();
    Play(FromUtf8(GetParam()));
    const Samples output =
        capture_->WaitFor(start, [](const Samples& out) { return !AllSilent(out, 0, out.size()); });
    EXPECT_FALSE(AllSilent(output, 0, output.size()));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSoundTest,
                         testing::Values("chi.wav", "yontou.wav", "santou.wav", "nitou.wav",
                                         "ichitou.wav", "atari.wav"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
