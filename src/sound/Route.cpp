#include "sound/Route.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace sound {
namespace {

// SDL's loader and SDL2_mixer's decoders read every WAV part but the samples
// whole, and walk all of them: a header with a huge part, or endless parts,
// is silent.
constexpr std::uint32_t LargestWavHeaderPart = 1024 * 1024;
constexpr int MostWavParts = 64;

// The encodings SDL's WAV loader reads.
constexpr std::uint16_t Pcm = 1;
constexpr std::uint16_t MsAdpcm = 2;
constexpr std::uint16_t Float = 3;
constexpr std::uint16_t ALaw = 6;
constexpr std::uint16_t MuLaw = 7;
constexpr std::uint16_t ImaAdpcm = 0x11;
constexpr std::uint16_t Extensible = 0xFFFE;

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

// Modules and VOC, which their decoders read whole; anything else unknown
// would only open SDL2_mixer's device for nothing.
bool IsModuleOrVoc(const ReadHeader& read, const unsigned char* head) {
    if (Starts(head, "Extended Mod") || Starts(head, "IMPM") || Starts(head, "Creative Voi")) {
        return true;
    }
    unsigned char tag[4];
    if (read(44, tag, sizeof tag) && std::memcmp(tag, "SCRM", 4) == 0) return true;  // S3M
    if (!read(1080, tag, sizeof tag)) return false;
    for (const char* mod : {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN"}) {
        if (std::memcmp(tag, mod, 4) == 0) return true;
    }
    return false;
}

struct Format {
    std::uint16_t encoding;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
};

// Bytes a sample takes in the file, in eighths (ADPCM packs 4 bits whatever
// it declares, often 0), and once SDL's loader has read it.
struct SampleCost {
    std::uint64_t fileBits;
    std::uint64_t loadedBytes;
};

std::optional<SampleCost> CostOf(const Format& format) {
    switch (format.encoding) {
        case MsAdpcm:
        case ImaAdpcm:
            return SampleCost{4, 2};
        case ALaw:
        case MuLaw:
            return SampleCost{8, 2};
        case Pcm:
            if (format.bits == 8 || format.bits == 16)
                return SampleCost{format.bits, format.bits / 8u};
            if (format.bits == 24 || format.bits == 32) return SampleCost{format.bits, 4};
            return std::nullopt;
        case Float:
            if (format.bits == 32) return SampleCost{32, 4};
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool IsKnownToSdl(std::uint16_t encoding) {
    return encoding == Pcm || encoding == MsAdpcm || encoding == Float || encoding == ALaw ||
           encoding == MuLaw || encoding == ImaAdpcm;
}

RouteChoice ChooseWavRoute(const ReadHeader& read, std::uint64_t size) {
    std::optional<Format> format;
    std::optional<WaveSamples> data;
    std::uint64_t at = 12;
    for (int parts = 0; at + 8 <= size; ++parts) {
        unsigned char part[8];
        if (parts == MostWavParts || !read(at, part, sizeof part)) return {};
        const std::uint32_t length = Little32(part + 4);
        if (length == 0) break;  // where the loaders stop too
        if (!Starts(part, "data") && length > LargestWavHeaderPart) return {};
        unsigned char fmt[26];
        if (Starts(part, "fmt ") && length >= 16 && read(at + 8, fmt, 16)) {
            format =
                Format{Little16(fmt), Little16(fmt + 2), Little32(fmt + 4), Little16(fmt + 14)};
            // WAVE_FORMAT_EXTENSIBLE names the encoding in its subformat.
            if (format->encoding == Extensible) {
                format->encoding =
                    length >= 26 && read(at + 8, fmt, sizeof fmt) ? Little16(fmt + 24) : 0;
            }
        }
        if (Starts(part, "data") && !data) {
            data = WaveSamples{};
            data->at = at + 8;
            data->bytes = std::min<std::uint64_t>(length, size - data->at);
        }
        at += 8 + std::uint64_t{length} + (length & 1);  // parts are padded to even lengths
    }
    if (!format) return {};
    if (!IsKnownToSdl(format->encoding)) return {Route::Mixer, {}};
    const std::optional<SampleCost> cost = CostOf(*format);
    if (!cost || format->channels == 0 || format->rate == 0) return {};

    // Every byte of the file counted as samples: an upper bound.
    const std::uint64_t samples = size * 8 / cost->fileBits;
    if (size <= LargestDecodedWhole && samples * cost->loadedBytes <= LargestDecodedWhole) {
        return {Route::WaveWhole, {}};
    }
    const bool plain = format->encoding == Pcm || format->encoding == Float;
    if (!plain || !data) return {};
    data->isFloat = format->encoding == Float;
    data->channels = format->channels;
    data->rate = format->rate;
    data->bits = format->bits;
    return {Route::WaveStreamed, *data};
}

}  // namespace

RouteChoice ChooseRoute(const ReadHeader& read, std::uint64_t size) {
    unsigned char head[12] = {};
    if (size < sizeof head || !read(0, head, sizeof head)) return {};
    if (Starts(head, "RIFF") && std::memcmp(head + 8, "WAVE", 4) == 0) {
        return ChooseWavRoute(read, size);
    }
    if (IsStreamedFormat(head)) return {Route::Mixer, {}};
    // MIDI needs far more than the file: its instruments.
    if (Starts(head, "MThd")) return {};
    if (IsModuleOrVoc(read, head) && size <= LargestDecodedWhole) return {Route::Mixer, {}};
    return {};
}

}  // namespace sound
