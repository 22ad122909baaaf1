#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "sound/Route.h"

namespace {

using sound::Route;

std::string Little(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string PartHeader(const char* id, std::uint32_t length) { return id + Little(length, 4); }

std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const std::uint32_t blockAlign = channels * std::max(bits, std::uint16_t{8}) / 8u;
    return PartHeader("fmt ", 16) + Little(tag, 2) + Little(channels, 2) + Little(rate, 4) +
           Little(rate * blockAlign, 4) + Little(blockAlign, 2) + Little(bits, 2);
}

// WAVE_FORMAT_EXTENSIBLE, naming the encoding in its subformat's first bytes.
std::string Extensible(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t bits) {
    const std::uint32_t blockAlign = channels * std::max(bits, std::uint16_t{8}) / 8u;
    return PartHeader("fmt ", 40) + Little(0xFFFE, 2) + Little(channels, 2) + Little(rate, 4) +
           Little(rate * blockAlign, 4) + Little(blockAlign, 2) + Little(bits, 2) + Little(22, 2) +
           Little(bits, 2) + Little(3, 4) + Little(tag, 2) + std::string(14, '\x01');
}

std::string RiffWave(const std::string& parts) { return "RIFF" + Little(0, 4) + "WAVE" + parts; }

// A file known by its first bytes, its size, and where needed a few bytes
// further on: the samples are never read.
struct Header {
    std::string bytes;
    std::uint64_t size;
    std::uint64_t tailAt = 0;
    std::string tail;
};

// A WAV of format fmt whose samples fill it up to size.
Header Wav(const std::string& fmt, std::uint64_t size) {
    const std::string head = RiffWave(fmt + "data");
    return {head + Little(static_cast<std::uint32_t>(size - head.size() - 4), 4), size};
}

Header Whole(const std::string& bytes) { return {bytes, bytes.size()}; }

Header Padded(const std::string& head, std::uint64_t size) { return {head, size}; }

// A WAV whose every byte is present, so that each of its parts can be walked.
Header WavWithParts(const std::string& before, const std::string& after, std::uint32_t samples) {
    return Whole(
        RiffWave(before + PartHeader("data", samples) + std::string(samples, '\x10') + after));
}

// A WAV with a part of length bytes between its format and its samples.
Header WavWithLongPart(std::uint32_t length, std::uint64_t size) {
    const std::string head = RiffWave(Fmt(1, 2, 44100, 16) + PartHeader("LIST", length));
    const std::uint64_t dataAt = head.size() + length;
    return {head, size, dataAt, PartHeader("data", static_cast<std::uint32_t>(size - dataAt - 8))};
}

std::string Junk(int count) {
    std::string parts;
    for (int i = 0; i < count; ++i) parts += PartHeader("junk", 2) + "xy";
    return parts;
}

constexpr std::uint16_t Pcm = 1;
constexpr std::uint16_t MsAdpcm = 2;
constexpr std::uint16_t Float = 3;
constexpr std::uint16_t ALaw = 6;
constexpr std::uint16_t MuLaw = 7;
constexpr std::uint16_t ImaAdpcm = 0x11;
constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;

struct RouteRow {
    const char* name;
    Header file;
    Route route;
};

class RouteTest : public testing::TestWithParam<RouteRow> {};

TEST_P(RouteTest, IsChosenFromTheHeaderAndSizeAlone) {
    const Header& file = GetParam().file;
    const auto read = [&](std::uint64_t at, unsigned char* into, std::size_t count) {
        if (at + count <= file.bytes.size()) {
            std::memcpy(into, file.bytes.data() + at, count);
            return true;
        }
        if (at >= file.tailAt && at + count <= file.tailAt + file.tail.size()) {
            std::memcpy(into, file.tail.data() + (at - file.tailAt), count);
            return true;
        }
        return false;
    };
    EXPECT_EQ(sound::ChooseRoute(read, file.size).route, GetParam().route);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RouteTest,
    testing::Values(
        // SDL's loader takes what it gives at most 512 KiB for; it keeps PCM
        // as it is and gives ADPCM and the laws as 16-bit.
        RouteRow{"pcm_44k_16bit_stereo_quarter_second", Wav(Fmt(Pcm, 2, 44100, 16), 44144),
                 Route::WaveWhole},
        RouteRow{"pcm_44k_16bit_stereo_just_under_512KiB",
                 Wav(Fmt(Pcm, 2, 44100, 16), 512 * KiB - 8), Route::WaveWhole},
        RouteRow{"pcm_44k_16bit_stereo_just_over_512KiB",
                 Wav(Fmt(Pcm, 2, 44100, 16), 512 * KiB + 8), Route::WaveStreamed},
        RouteRow{"pcm_8k_8bit_mono_400kB", Wav(Fmt(Pcm, 1, 8000, 8), 400'000), Route::WaveWhole},
        RouteRow{"pcm_8k_8bit_mono_62MB", Wav(Fmt(Pcm, 1, 8000, 8), 62'400'044),
                 Route::WaveStreamed},
        RouteRow{"pcm_96k_24bit_stereo_1MiB", Wav(Fmt(Pcm, 2, 96000, 24), MiB),
                 Route::WaveStreamed},
        // 24-bit samples are loaded as 32-bit: 400 kB of them take more than 512 KiB.
        RouteRow{"pcm_96k_24bit_stereo_400kB", Wav(Fmt(Pcm, 2, 96000, 24), 400'000),
                 Route::WaveStreamed},
        RouteRow{"pcm_96k_32bit_6ch_60MB", Wav(Fmt(Pcm, 6, 96000, 32), 60 * MiB),
                 Route::WaveStreamed},
        RouteRow{"float_48k_32bit_stereo_small", Wav(Fmt(Float, 2, 48000, 32), 100 * KiB),
                 Route::WaveWhole},
        RouteRow{"float_48k_32bit_stereo_2MiB", Wav(Fmt(Float, 2, 48000, 32), 2 * MiB),
                 Route::WaveStreamed},
        RouteRow{"extensible_pcm_2MiB", Wav(Extensible(Pcm, 2, 44100, 16), 2 * MiB),
                 Route::WaveStreamed},
        RouteRow{"extensible_ima_adpcm_small", Wav(Extensible(ImaAdpcm, 1, 22050, 4), 30 * KiB),
                 Route::WaveWhole},
        // ADPCM: 4 bits a sample, so a file loads to four times its size.
        RouteRow{"ima_adpcm_22k_mono_small", Wav(Fmt(ImaAdpcm, 1, 22050, 4), 30 * KiB),
                 Route::WaveWhole},
        // Many IMA ADPCM files declare no sample size at all.
        RouteRow{"ima_adpcm_declaring_0_bits", Wav(Fmt(ImaAdpcm, 1, 22050, 0), 100 * KiB),
                 Route::WaveWhole},
        RouteRow{"ms_adpcm_declaring_0_bits", Wav(Fmt(MsAdpcm, 2, 22050, 0), 100 * KiB),
                 Route::WaveWhole},
        RouteRow{"mu_law_8k_mono_small", Wav(Fmt(MuLaw, 1, 8000, 8), 200 * KiB), Route::WaveWhole},
        RouteRow{"a_law_8k_mono_small", Wav(Fmt(ALaw, 1, 8000, 8), 200 * KiB), Route::WaveWhole},
        // Only plain samples are streamed from the file.
        RouteRow{"ima_adpcm_loading_over_512KiB", Wav(Fmt(ImaAdpcm, 1, 22050, 4), 200 * KiB),
                 Route::Silent},
        RouteRow{"mu_law_loading_over_512KiB", Wav(Fmt(MuLaw, 1, 8000, 8), 300 * KiB),
                 Route::Silent},
        // An encoding SDL does not read (MP3 in a WAV) is SDL2_mixer's.
        RouteRow{"mp3_in_a_wav", Wav(Fmt(0x55, 2, 44100, 0), 100 * KiB), Route::Mixer},
        // Broken formats.
        RouteRow{"rate_zero", Wav(Fmt(Pcm, 2, 0, 16), 44144), Route::Silent},
        RouteRow{"no_channels", Wav(Fmt(Pcm, 0, 44100, 16), 44144), Route::Silent},
        RouteRow{"pcm_of_0_bits", Wav(Fmt(Pcm, 2, 44100, 0), 44144), Route::Silent},
        RouteRow{"pcm_of_12_bits", Wav(Fmt(Pcm, 2, 44100, 12), 44144), Route::Silent},
        RouteRow{"no_fmt_part", WavWithParts("", "", 400), Route::Silent},
        RouteRow{"truncated_in_the_fmt_part",
                 Whole(RiffWave(PartHeader("fmt ", 16) + Little(Pcm, 2) + Little(2, 2))),
                 Route::Silent},
        RouteRow{"parts_unreadable_after_fmt", Padded(RiffWave(Fmt(Pcm, 2, 44100, 16)), MiB),
                 Route::Silent},
        RouteRow{"riff_alone", Whole("RIFF"), Route::Silent},
        RouteRow{"empty", Whole(""), Route::Silent},
        // Other parts before the samples: the loaders read them whole.
        RouteRow{"list_part_of_1MiB_before_the_samples", WavWithLongPart(1 * MiB, 2 * MiB),
                 Route::WaveStreamed},
        RouteRow{"list_part_over_1MiB_before_the_samples", WavWithLongPart(1 * MiB + 1, 2 * MiB),
                 Route::Silent},
        RouteRow{
            "odd_list_part_before_fmt",
            WavWithParts(PartHeader("LIST", 3) + "abc" + '\0' + Fmt(Pcm, 2, 44100, 16), "", 400),
            Route::WaveWhole},
        RouteRow{"odd_sample_part_before_a_trailing_part",
                 WavWithParts(Fmt(Pcm, 1, 44100, 8), '\0' + PartHeader("id3 ", 4) + "tags", 401),
                 Route::WaveWhole},
        RouteRow{"sixty_four_parts", WavWithParts(Fmt(Pcm, 2, 44100, 16) + Junk(62), "", 400),
                 Route::WaveWhole},
        RouteRow{"a_hundred_tiny_parts", WavWithParts(Fmt(Pcm, 2, 44100, 16) + Junk(98), "", 400),
                 Route::Silent},
        // Not a WAV, whatever the name says: SDL2_mixer's.
        RouteRow{"mp3_untagged_over_512KiB",
                 Padded(std::string("\xFF\xFB\x90\x64", 4) + std::string(8, '\0'), 600 * KiB),
                 Route::Mixer},
        RouteRow{"mp3_with_id3_tag", Padded("ID3\x04" + std::string(8, '\0'), 5 * MiB),
                 Route::Mixer},
        RouteRow{"ogg", Padded("OggS" + std::string(8, '\0'), 5 * MiB), Route::Mixer},
        RouteRow{"flac", Padded("fLaC" + std::string(8, '\0'), 5 * MiB), Route::Mixer},
        RouteRow{"aiff", Padded("FORM" + Little(0, 4) + "AIFF", 5 * MiB), Route::Mixer},
        RouteRow{"midi_small", Padded("MThd" + Little(6 << 24, 4) + std::string(4, '\0'), 2 * KiB),
                 Route::Silent},
        // Modules and VOC are read whole by their decoders: only while small.
        RouteRow{"module_small", Padded("Extended Module: ", 100 * KiB), Route::Mixer},
        RouteRow{"voc_small", Padded("Creative Voice File\x1A", 100 * KiB), Route::Mixer},
        RouteRow{"s3m_small", {std::string(44, '\0') + "SCRM", 100 * KiB}, Route::Mixer},
        RouteRow{"mod_small", {std::string(1080, '\0') + "M.K.", 100 * KiB}, Route::Mixer},
        // Nothing SDL2_mixer reads: its device is never opened for it.
        RouteRow{"text_small", Whole("not a sound at all\n"), Route::Silent},
        RouteRow{"module_over_512KiB", Padded("Extended Module: ", 600 * KiB), Route::Silent},
        RouteRow{"riff_but_not_wave_over_512KiB", Padded("RIFF" + Little(0, 4) + "AVI ", 600 * KiB),
                 Route::Silent}),
    [](const testing::TestParamInfo<RouteRow>& info) { return std::string(info.param.name); });

}  // namespace
