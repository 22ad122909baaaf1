// How a sound file is played, judged from its header before anything is
// decoded: decoding happens on the sound thread, whose next sound must not
// wait long, and takes memory in the device's format (a 62 MB WAV at 8 kHz,
// 8-bit, mono would take 1.7 GB). So only what decodes to at most 512 KiB is
// decoded whole; a longer sound is streamed, decoded bit by bit as it plays;
// what no decoder reads cheaply is silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace sound {

enum class Route { DecodedWhole, Streamed, Silent };

// Where the decision lies in the device's terms (44.1 kHz, 16-bit, stereo).
inline constexpr std::uint64_t DeviceFrequency = 44100;
inline constexpr std::uint64_t DeviceFrameBytes = 4;
// The most a sound may take decoded whole, and the largest file of a format
// that its decoder reads whole (a module, VOC).
inline constexpr std::uint64_t LargestDecodedWhole = 512 * 1024;

// Fills into with count bytes of the file from offset at; false when the file
// holds fewer.
using ReadHeader = std::function<bool(std::uint64_t at, unsigned char* into, std::size_t count)>;

// Reads only headers: the first bytes, and in a WAV the eight bytes that open
// each of its parts.
Route ChooseRoute(const ReadHeader& read, std::uint64_t size);

}  // namespace sound
