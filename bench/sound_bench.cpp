// How long PlaySoundFile holds up its caller (the window's thread), and how
// soon the sound is heard. The sound goes to SDL's disk driver, whose raw
// output file shows when the first sample arrived; that delay includes the
// device's buffering. With SDL_AUDIODRIVER set to another driver (for
// example pulseaudio or pipewire with a server running) only the times of the
// calls are measured. max_us is the longest single call of a benchmark whose
// calls come as the window makes them, at most one a key, so that
// bench/sound_latency can check every call on the window's thread; the
// benchmarks that call in a tight loop give only a mean. Costly
// files: a 62 MB WAV at 8 kHz, 8-bit, mono (the shape of
// `sox -n -r 8000 -b 8 -c 1 -e unsigned-integer chi.wav synth 7800 sine 440`),
// and the longest low-rate sound still decoded whole; peak_MiB is the
// process's peak resident memory after the benchmark.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "sound/Module1.h"

namespace {

namespace fs = std::filesystem;

constexpr int SampleRate = 44100;
constexpr std::size_t DeviceLagFrames = 4096;

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Half a second of a 16-bit stereo square wave at 441 Hz.
void WriteTone(const fs::path& file) {
    const std::uint32_t frames = SampleRate / 2;
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + frames * 4, 4);
    bytes += "WAVEfmt ";
    for (auto [value, size] : {std::pair{16u, 4},
                               {1u, 2},
                               {2u, 2},
                               {std::uint32_t(SampleRate), 4},
                               {std::uint32_t(SampleRate * 4), 4},
                               {4u, 2},
                               {16u, 2}}) {
        PutLittleEndian(bytes, value, size);
    }
    bytes += "data";
    PutLittleEndian(bytes, frames * 4, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint16_t sample = (i / 50) % 2 ? 8000 : static_cast<std::uint16_t>(-8000);
        PutLittleEndian(bytes, sample, 2);
        PutLittleEndian(bytes, sample, 2);
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// 8-bit unsigned mono samples at rate: a 440 Hz square wave.
void WriteLowRate(const fs::path& file, std::uint32_t rate, std::uint32_t dataBytes) {
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    for (auto [value, size] :
         {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {rate, 4}, {rate, 4}, {1u, 2}, {8u, 2}}) {
        PutLittleEndian(bytes, value, size);
    }
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    std::string block(rate, '\0');
    for (std::uint32_t i = 0; i < rate; ++i) block[i] = (i * 880 / rate) % 2 ? '\xC0' : '\x40';
    for (std::uint32_t left = dataBytes; left > 0;) {
        const std::uint32_t count = std::min<std::uint32_t>(left, std::uint32_t(block.size()));
        out.write(block.data(), count);
        left -= count;
    }
}

bool OnDiskDriver() { return std::string(getenv("SDL_AUDIODRIVER")) == "disk"; }

// Peak resident memory of this process so far, in MiB, once the sound thread
// has had time to decode what it was handed.
double PeakMiB() {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// A temporary working folder holding the tone, and the disk driver's output.
class Setup {
public:
    Setup() {
        std::string pattern = (fs::temp_directory_path() / "pikarin-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        output_ = folder_ / "output.raw";
        WriteTone(folder_ / "tone.wav");
        WriteLowRate(folder_ / "chi.wav", 8000, 62'400'000);
        // Decoded to the device's 44.1 kHz 16-bit stereo: just under 512 KiB.
        WriteLowRate(folder_ / "limit.wav", 8000, 23'700);
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        fs::current_path(folder_);
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::size_t Frames() const {
        std::error_code error;
        const auto bytes = fs::file_size(output_, error);
        return error ? 0 : static_cast<std::size_t>(bytes / 4);
    }

    // Whether anything but silence was written from frame `from` on.
    bool HeardSince(std::size_t from) const {
        std::ifstream in(output_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from * 4));
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
            if (*it != 0) return true;
        }
        return false;
    }

private:
    fs::path folder_;
    fs::path output_;
};

Setup* TheSetup = nullptr;

// For the whole run, as main's is for the program's; never destroyed, as the
// benchmark ends without closing it.
sound::SoundPlayer& ThePlayer() {
    static auto* const player = new sound::SoundPlayer;
    return *player;
}

// Times one call, keeping the longest in longest (microseconds).
template <typename Call>
void TimeCall(double& longest, Call call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, took.count());
}

void WaitForFrames(std::size_t frames) {
    while (TheSetup->Frames() < frames) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// What the window does once it has been painted: start the sound thread,
// which loads the sound stack in the background.
void BM_LoadSound(benchmark::State& state) {
    static bool loaded = false;
    double longest = 0;
    for (auto _ : state) {
        if (loaded) {
            state.SkipWithError("loaded once a process");
            break;
        }
        TimeCall(longest, [] { ThePlayer().LoadSound(); });
        loaded = true;
    }
    state.counters["max_us"] = longest;
}
BENCHMARK(BM_LoadSound)->Iterations(1)->Unit(benchmark::kMicrosecond);

// What the window does at the first key typed: the device opens in the background.
void BM_PrepareSound(benchmark::State& state) {
    static bool prepared = false;
    double longest = 0;
    for (auto _ : state) {
        if (prepared) {
            state.SkipWithError("prepared once a process");
            break;
        }
        TimeCall(longest, [] { ThePlayer().PrepareSound(); });
        prepared = true;
    }
    state.counters["max_us"] = longest;
}
BENCHMARK(BM_PrepareSound)->Iterations(1)->Unit(benchmark::kMicrosecond);

// The first miss, the same key, while the thread may still be opening the device.
void BM_PlaySoundFileFirstCall(benchmark::State& state) {
    static bool played = false;
    double longest = 0;
    for (auto _ : state) {
        if (played) {
            state.SkipWithError("the first call happens once a process");
            break;
        }
        std::u16string SoundFile = u"tone.wav";
        TimeCall(longest, [&] { ThePlayer().PlaySoundFile(SoundFile); });
        played = true;
    }
    state.counters["max_us"] = longest;
}
BENCHMARK(BM_PlaySoundFileFirstCall)->Iterations(1)->Unit(benchmark::kMicrosecond);

// A key a frame, as fast typing gives them, each a miss as the window makes
// it (the device asked for, then the sound), while the thread plays each.
void BM_PlaySoundFileLaterCalls(benchmark::State& state) {
    std::u16string SoundFile = u"tone.wav";
    double longest = 0;
    for (auto _ : state) {
        TimeCall(longest, [] { ThePlayer().PrepareSound(); });
        TimeCall(longest, [&] { ThePlayer().PlaySoundFile(SoundFile); });
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    state.counters["max_us"] = longest;
}
BENCHMARK(BM_PlaySoundFileLaterCalls)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A miss after more than 5 s of silence, when the device may have been given back.
void BM_PlaySoundFileAfterSilence(benchmark::State& state) {
    std::u16string SoundFile = u"tone.wav";
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::seconds(6));
        state.ResumeTiming();
        TimeCall(longest, [] { ThePlayer().PrepareSound(); });
        TimeCall(longest, [&] { ThePlayer().PlaySoundFile(SoundFile); });
    }
    state.counters["max_us"] = longest;
}
BENCHMARK(BM_PlaySoundFileAfterSilence)->Iterations(3)->Unit(benchmark::kMicrosecond);

// The first call on a file is the one that decides how to play it.
void BM_LowRate62MBFirstCall(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        std::u16string SoundFile = u"chi.wav";
        TimeCall(longest, [&] { ThePlayer().PlaySoundFile(SoundFile); });
    }
    state.counters["max_us"] = longest;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_LowRate62MBFirstCall)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_LowRate62MBLaterCalls(benchmark::State& state) {
    std::u16string SoundFile = u"chi.wav";
    for (auto _ : state) ThePlayer().PlaySoundFile(SoundFile);
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_LowRate62MBLaterCalls)->Unit(benchmark::kMicrosecond);

// Each call finds the file changed, so it is decoded anew every time.
void BM_DecodedWholeAtTheLimit(benchmark::State& state) {
    std::u16string SoundFile = u"limit.wav";
    auto when = fs::last_write_time("limit.wav");
    for (auto _ : state) {
        state.PauseTiming();
        when += std::chrono::seconds(1);
        fs::last_write_time("limit.wav", when);
        state.ResumeTiming();
        ThePlayer().PlaySoundFile(SoundFile);
    }
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_DecodedWholeAtTheLimit)->Unit(benchmark::kMicrosecond);

void BM_DelayToFirstSample(benchmark::State& state) {
    if (!OnDiskDriver()) {
        state.SkipWithError("heard only through the disk driver");
        for (auto _ : state) {
        }
        return;
    }
    std::u16string SoundFile = u"tone.wav";
    std::u16string Missing = u"missing.wav";
    for (auto _ : state) {
        // An unplayable name ends what is playing; wait until that is in the output.
        ThePlayer().PlaySoundFile(Missing);
        WaitForFrames(TheSetup->Frames() + DeviceLagFrames);
        const std::size_t from = TheSetup->Frames();

        const auto start = std::chrono::steady_clock::now();
        ThePlayer().PlaySoundFile(SoundFile);
        while (!TheSetup->HeardSince(from))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto heard = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
    }
}
BENCHMARK(BM_DelayToFirstSample)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// What main does once the window is gone, right after a sound: the thread
// closes the device and ends, and is joined. Last, as nothing plays after it.
void BM_CloseAtExit(benchmark::State& state) {
    std::u16string SoundFile = u"tone.wav";
    bool joined = false;
    for (auto _ : state) {
        state.PauseTiming();
        ThePlayer().PrepareSound();
        ThePlayer().PlaySoundFile(SoundFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.ResumeTiming();
        joined = ThePlayer().Close();
    }
    state.counters["joined"] = joined;
}
BENCHMARK(BM_CloseAtExit)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Setup setup;
    TheSetup = &setup;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
