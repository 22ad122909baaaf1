// The one format every sound is played in, whatever its file holds, and the
// device's buffer. Plain numbers, so that callers need no SDL header; the
// player checks them against SDL's own names.
#pragma once

#include <cstdint>
#include <string_view>

namespace sound {

inline constexpr std::uint64_t DeviceFrequency = 44100;
inline constexpr int DeviceChannels = 2;
// 16-bit signed samples in the machine's byte order (SDL's AUDIO_S16SYS).
inline constexpr int DeviceSampleBytes = 2;
inline constexpr std::uint64_t DeviceFrameBytes = DeviceChannels * DeviceSampleBytes;

// The device's buffer in frames for SDL's audio driver: the shortest that
// plays without a dropout. SDL's pipewire driver leaves gaps whenever the
// server's quantum is longer than the buffer, as PipeWire's own 1,024 is.
constexpr int BufferFramesFor(std::string_view driver) { return driver == "pipewire" ? 1024 : 256; }

}  // namespace sound
