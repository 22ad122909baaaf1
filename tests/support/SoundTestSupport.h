// Helpers for tests that listen to the program's sound output through SDL's
// disk audio driver, which writes the mixed samples to a raw file at about
// real time. Test sounds use the device's own format (44100 Hz, 16-bit,
// stereo), so they reach the output sample for sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "sound/Module1.h"

namespace soundtest {

constexpr int SampleRate = 44100;
// Enough output to be past what the device had mixed before a call.
constexpr std::size_t DeviceLagFrames = 4096;

// One value a frame; both channels carry it.
using Samples = std::vector<std::int16_t>;

// A sawtooth that never touches zero: first, first + step, ... for period
// values, then again.
Samples Sawtooth(std::size_t frames, int first, int step, int period);

// A WAV in the device's format; a part of listBytes (when not 0) before the
// samples makes the file larger without making the sound longer.
void WriteWav(const std::filesystem::path& file, const Samples& samples,
              std::uint32_t listBytes = 0);

// A PCM WAV of any rate, sample width and channel count holding a loud square
// wave, dataBytes of samples, with an extra chunk of extraChunkBytes before
// them when that is not 0. Written a block at a time, so a file of tens of
// megabytes costs the writer little memory.
struct WavShape {
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint16_t channels;
    std::uint32_t dataBytes;
    std::uint32_t extraChunkBytes = 0;
};
void WriteLargeWav(const std::filesystem::path& file, const WavShape& shape);

// A mono WAV at SampleRate holding samples in one of the encodings SDL's own
// loader reads.
enum class Encoding { PcmU8, PcmS16, PcmS24, PcmS32, Float32, MuLaw, ALaw, ImaAdpcm, MsAdpcm };
void WriteEncodedWav(const std::filesystem::path& file, const Samples& samples, Encoding encoding);

// A player whose device, once open, stays open until the player goes: SDL's
// disk driver starts its file afresh each time the device opens.
std::unique_ptr<sound::SoundPlayer> PlayerKeepingTheDeviceOpen();

// Index of the first frame from which output holds the whole of sound.
std::optional<std::size_t> FindWhole(const Samples& output, const Samples& sound);
bool AllSilent(const Samples& output, std::size_t from, std::size_t to);

// Sends the process's sound to a raw file and makes a temporary folder the
// working folder, for as long as it lives. The device reads the environment
// only when it opens, at the process's first sound.
class DiskCapture {
public:
    DiskCapture();

    const std::filesystem::path& folder() const { return folder_.path(); }
    // Frames written so far.
    std::size_t Frames() const;
    // The left channel from a frame on.
    Samples From(std::size_t frame) const;
    // Polls the output from frame on until done says yes, for at most ten
    // seconds; gives the last output read.
    Samples WaitFor(std::size_t frame, const std::function<bool(const Samples&)>& done) const;

private:
    TempWorkingFolder folder_;
    std::filesystem::path output_;
    ScopedEnvironment driver_;
    ScopedEnvironment file_;
};

}  // namespace soundtest
