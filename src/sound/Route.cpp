#include "sound/Route.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace sound {
namespace {

// The decoders read every WAV part but the samples whole, and walk all of
// them: a header with a huge part, or endless parts, is silent.
constexpr std::uint32_t LargestWavHeaderPart = 1024 * 1024;
constexpr int MostWavParts = 64;

std::uint32_t Little32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
std::uint16_t Little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool Starts(const unsigned char* head, const char* magic) {
    return std::memcmp(head, magic, std::strlen(magic)) == 0;
}

// Formats whose decoders read the file bit by bit as it plays: Ogg (Vorbis,
// Opus), FLAC, MP3 with a tag or from its first frame's sync, AIFF.
bool IsStreamedFormat(const unsigned char* head) {
    return Starts(head, "OggS") || Starts(head, "fLaC") || Starts(head, "ID3") ||
           (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) || Starts(head, "FORM");
}

Route ChooseWavRoute(const ReadHeader& read, std::uint64_t size) {
    std::optional<std::uint64_t> frameBits;  // bits a frame holds in the file
    std::uint32_t rate = 0;
    std::uint64_t at = 12;
    for (int parts = 0; at + 8 <= size; ++parts) {
        unsigned char part[8];
        if (parts == MostWavParts || !read(at, part, sizeof part)) return Route::Silent;
        const std::uint32_t length = Little32(part + 4);
        if (length == 0) break;  // where the streaming decoder stops too
        if (!Starts(part, "data") && length > LargestWavHeaderPart) return Route::Silent;
        unsigned char format[16];
        if (Starts(part, "fmt ") && length >= sizeof format &&
            read(at + 8, format, sizeof format)) {
            const std::uint16_t channels = Little16(format + 2);
            const std::uint16_t bits = Little16(format + 14);
            rate = Little32(format + 4);
            // ADPCM declares 4 bits or none: count at least one.
            frameBits = std::uint64_t{channels} * std::max<std::uint16_t>(bits, 1);
        }
        at += 8 + std::uint64_t{length} + (length & 1);  // parts are padded to even lengths
    }
    if (!frameBits || *frameBits == 0 || rate == 0) return Route::Silent;

    // Every byte of the file counted as samples: an upper bound.
    const std::uint64_t frames = size * 8 / *frameBits;
    const std::uint64_t decoded = (frames * DeviceFrequency / rate + 1) * DeviceFrameBytes;
    return size <= LargestDecodedWhole && decoded <= LargestDecodedWhole ? Route::DecodedWhole
                                                                         : Route::Streamed;
}

}  // namespace

Route ChooseRoute(const ReadHeader& read, std::uint64_t size) {
    unsigned char head[12] = {};
    if (size < sizeof head || !read(0, head, sizeof head)) return Route::Silent;
    if (Starts(head, "RIFF") && std::memcmp(head + 8, "WAVE", 4) == 0) {
        return ChooseWavRoute(read, size);
    }
    if (IsStreamedFormat(head)) return Route::Streamed;
    // MIDI needs far more than the file: its instruments.
    if (Starts(head, "MThd")) return Route::Silent;
    // Anything else may be read whole by its decoder (a module, VOC).
    return size <= LargestDecodedWhole ? Route::Streamed : Route::Silent;
}

}  // namespace sound
