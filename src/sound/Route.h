// How a sound file is played, judged from its header before anything is
// decoded: decoding happens on the sound thread, whose next sound must not
// wait long, and takes memory. A RIFF WAVE file in an encoding SDL reads (PCM,
// float, IMA and MS ADPCM, A-law, μ-law) is SDL's alone: loaded whole by SDL's
// own loader while that holds at most 512 KiB, else streamed from the file
// when its samples are plain PCM or float, else silent. Only a file SDL cannot
// read as WAVE goes to SDL2_mixer, whose decoders read it bit by bit as it
// plays; what no decoder reads cheaply is silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace sound {

enum class Route { WaveWhole, WaveStreamed, Mixer, Silent };

// The samples of a streamed WAV, where they lie in the file.
struct WaveSamples {
    bool isFloat = false;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;  // 8, 16, 24 or 32
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
};

struct RouteChoice {
    Route route = Route::Silent;
    WaveSamples samples;  // for WaveStreamed
};

// The most a sound may take once loaded, in the form SDL's loader gives
// (ADPCM and the laws as 16-bit), and the largest file read whole: a WAV
// for SDL's loader, a module or VOC for its SDL2_mixer decoder.
inline constexpr std::uint64_t LargestDecodedWhole = 512 * 1024;

// Fills into with count bytes of the file from offset at; false when the file
// holds fewer.
using ReadHeader = std::function<bool(std::uint64_t at, unsigned char* into, std::size_t count)>;

// Reads only headers: the first bytes, and in a WAV the eight bytes that open
// each of its parts.
RouteChoice ChooseRoute(const ReadHeader& read, std::uint64_t size);

}  // namespace sound
