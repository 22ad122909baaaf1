#include "SoundTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "sound/Player.h"

namespace soundtest {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// G.711, as the telephone codecs encode.
std::uint8_t MuLaw(std::int16_t sample) {
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(int{sample}), 32635) + 132;
    int exponent = 7;
    for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | exponent << 4 | mantissa));
}

std::uint8_t ALaw(std::int16_t sample) {
    const int sign = sample >= 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(int{sample}), 32767) >> 3;
    int exponent = 0;
    std::uint8_t value;
    if (magnitude < 32) {
        value = static_cast<std::uint8_t>(magnitude >> 1);
    } else {
        for (exponent = 1; magnitude >= 64 && exponent < 7; ++exponent) magnitude >>= 1;
        value = static_cast<std::uint8_t>(exponent << 4 | ((magnitude >> 1) & 0x0F));
    }
    return static_cast<std::uint8_t>((sign | value) ^ 0x55);
}

// IMA ADPCM, mono: each block opens with its first sample and step index.
constexpr int ImaBlockBytes = 256;
constexpr int ImaBlockSamples = (ImaBlockBytes - 4) * 2 + 1;

std::string ImaAdpcm(const Samples& samples) {
    static constexpr int Steps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static constexpr int IndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    std::string out;
    int index = 0;
    for (std::size_t start = 0; start + ImaBlockSamples <= samples.size();
         start += ImaBlockSamples) {
        int predicted = samples[start];
        PutLittleEndian(out, static_cast<std::uint16_t>(predicted), 2);
        out.push_back(static_cast<char>(index));
        out.push_back(0);
        int low = -1;
        for (int i = 1; i < ImaBlockSamples; ++i) {
            int difference = samples[start + i] - predicted;
            int nibble = difference < 0 ? 8 : 0;
            difference = std::abs(difference);
            int step = Steps[index];
            int change = step >> 3;
            for (int bit = 4; bit > 0; bit >>= 1, step >>= 1) {
                if (difference >= step) {
                    nibble |= bit;
                    difference -= step;
                    change += step;
                }
            }
            predicted = std::clamp(predicted + (nibble & 8 ? -change : change), -32768, 32767);
            index = std::clamp(index + IndexMoves[nibble & 7], 0, 88);
            if (low < 0) {
                low = nibble;
            } else {
                out.push_back(static_cast<char>(low | nibble << 4));
                low = -1;
            }
        }
    }
    return out;
}

// Microsoft ADPCM, mono, always with the first predictor (256, 0): each
// block opens with its step and its first two samples.
constexpr int MsBlockBytes = 256;
constexpr int MsBlockSamples = (MsBlockBytes - 7) * 2 + 2;
constexpr int MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                      {240, 0}, {460, -208}, {392, -232}};

std::string MsAdpcm(const Samples& samples) {
    static constexpr int Adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                           768, 614, 512, 409, 307, 230, 230, 230};
    std::string out;
    for (std::size_t start = 0; start + MsBlockSamples <= samples.size(); start += MsBlockSamples) {
        int delta = 16;
        int older = samples[start];
        int newer = samples[start + 1];
        out.push_back(0);  // the predictor
        PutLittleEndian(out, static_cast<std::uint16_t>(delta), 2);
        PutLittleEndian(out, static_cast<std::uint16_t>(newer), 2);
        PutLittleEndian(out, static_cast<std::uint16_t>(older), 2);
        int high = -1;
        for (int i = 2; i < MsBlockSamples; ++i) {
            const int predicted = newer;
            const int nibble = std::clamp(
                static_cast<int>(std::lround(double(samples[start + i] - predicted) / delta)), -8,
                7);
            const int decoded = std::clamp(predicted + nibble * delta, -32768, 32767);
            older = newer;
            newer = decoded;
            delta = std::max(16, Adaptation[nibble & 15] * delta / 256);
            if (high < 0) {
                high = nibble & 15;
            } else {
                out.push_back(static_cast<char>(high << 4 | (nibble & 15)));
                high = -1;
            }
        }
    }
    return out;
}

class NeverIdle : public sound::IdleTimer {
public:
    bool Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
              const std::function<bool()>& asked) override {
        wake.wait(lock, asked);
        return false;
    }
};

}  // namespace

void WriteEncodedWav(const std::filesystem::path& file, const Samples& samples, Encoding encoding) {
    std::uint16_t tag = 1;
    std::uint16_t bits = 16;
    std::string data;
    for (std::int16_t sample : samples) {
        switch (encoding) {
            case Encoding::PcmU8:
                data.push_back(static_cast<char>((sample >> 8) + 128));
                bits = 8;
                break;
            case Encoding::PcmS16:
                PutLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
                break;
            case Encoding::PcmS24:
                PutLittleEndian(data, static_cast<std::uint32_t>(sample) << 8, 3);
                bits = 24;
                break;
            case Encoding::PcmS32:
                PutLittleEndian(data, static_cast<std::uint32_t>(sample) << 16, 4);
                bits = 32;
                break;
            case Encoding::Float32: {
                const float value = static_cast<float>(sample) / 32768.0f;
                std::uint32_t word;
                std::memcpy(&word, &value, sizeof word);
                PutLittleEndian(data, word, 4);
                tag = 3;
                bits = 32;
                break;
            }
            case Encoding::MuLaw:
                data.push_back(static_cast<char>(MuLaw(sample)));
                tag = 7;
                bits = 8;
                break;
            case Encoding::ALaw:
                data.push_back(static_cast<char>(ALaw(sample)));
                tag = 6;
                bits = 8;
                break;
            case Encoding::ImaAdpcm:
            case Encoding::MsAdpcm:
                break;
        }
    }
    std::uint16_t blockAlign = bits / 8;
    std::string extension;
    if (encoding == Encoding::ImaAdpcm) {
        data = ImaAdpcm(samples);
        tag = 0x11;
        bits = 4;
        blockAlign = ImaBlockBytes;
        PutLittleEndian(extension, 2, 2);
        PutLittleEndian(extension, ImaBlockSamples, 2);
    }
    if (encoding == Encoding::MsAdpcm) {
        data = MsAdpcm(samples);
        tag = 2;
        bits = 4;
        blockAlign = MsBlockBytes;
        PutLittleEndian(extension, 32, 2);
        PutLittleEndian(extension, MsBlockSamples, 2);
        PutLittleEndian(extension, 7, 2);
        for (const auto& pair : MsCoefficients) {
            PutLittleEndian(extension, static_cast<std::uint16_t>(pair[0]), 2);
            PutLittleEndian(extension, static_cast<std::uint16_t>(pair[1]), 2);
        }
    }
    const std::uint32_t byteRate =
        encoding == Encoding::ImaAdpcm  ? SampleRate * ImaBlockBytes / ImaBlockSamples
        : encoding == Encoding::MsAdpcm ? SampleRate * MsBlockBytes / MsBlockSamples
                                        : SampleRate * blockAlign;
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, static_cast<std::uint32_t>(28 + extension.size() + 8 + data.size()), 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, static_cast<std::uint32_t>(16 + extension.size()), 4);
    PutLittleEndian(bytes, tag, 2);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, SampleRate, 4);
    PutLittleEndian(bytes, byteRate, 4);
    PutLittleEndian(bytes, blockAlign, 2);
    PutLittleEndian(bytes, bits, 2);
    bytes += extension;
    bytes += "data";
    PutLittleEndian(bytes, static_cast<std::uint32_t>(data.size()), 4);
    bytes += data;
    if (data.size() & 1) bytes.push_back(0);
    WriteBytes(file, bytes);
}

std::unique_ptr<sound::SoundPlayer> PlayerKeepingTheDeviceOpen() {
    return std::make_unique<sound::SoundPlayer>(std::make_unique<sound::SoundThread>(
        [](const sound::Note& note) { return sound::MakeSoundSystem({}, note); },
        std::make_unique<NeverIdle>()));
}

Samples Sawtooth(std::size_t frames, int first, int step, int period) {
    Samples samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<std::int16_t>(first + step * static_cast<int>(i % period));
    }
    return samples;
}

void WriteWav(const std::filesystem::path& file, const Samples& samples, std::uint32_t listBytes) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    const std::uint32_t list = listBytes ? 8 + listBytes + (listBytes & 1) : 0;
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + list + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, SampleRate, 4);
    PutLittleEndian(bytes, SampleRate * 4, 4);
    PutLittleEndian(bytes, 4, 2);
    PutLittleEndian(bytes, 16, 2);
    if (listBytes) {
        bytes += "LIST";
        PutLittleEndian(bytes, listBytes, 4);
        bytes.append(listBytes + (listBytes & 1), 'x');
    }
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (std::int16_t sample : samples) {
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    WriteBytes(file, bytes);
}

void WriteLargeWav(const std::filesystem::path& file, const WavShape& shape) {
    const std::uint32_t frameBytes = shape.channels * shape.bits / 8u;
    const std::uint32_t extra = shape.extraChunkBytes ? 8 + shape.extraChunkBytes : 0;
    std::string header = "RIFF";
    PutLittleEndian(header, 36 + extra + shape.dataBytes, 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);  // PCM
    PutLittleEndian(header, shape.channels, 2);
    PutLittleEndian(header, shape.rate, 4);
    PutLittleEndian(header, shape.rate * frameBytes, 4);
    PutLittleEndian(header, frameBytes, 2);
    PutLittleEndian(header, shape.bits, 2);
    if (shape.extraChunkBytes) {
        header += "LIST";
        PutLittleEndian(header, shape.extraChunkBytes, 4);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const std::string padding(1 << 20, 'x');
    for (std::uint32_t left = shape.extraChunkBytes; left > 0;) {
        const std::uint32_t count = std::min<std::uint32_t>(left, padding.size());
        out.write(padding.data(), count);
        left -= count;
    }
    header = "data";
    PutLittleEndian(header, shape.dataBytes, 4);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));

    // A square wave of 8 frames high and 8 low, in the file's own width; 8-bit
    // samples are unsigned, wider ones signed.
    std::string block;
    for (int frame = 0; frame < 16; ++frame) {
        const bool high = frame < 8;
        for (int channel = 0; channel < shape.channels; ++channel) {
            if (shape.bits == 8) {
                block.push_back(static_cast<char>(high ? 0xC0 : 0x40));
            } else {
                const std::uint32_t value = high ? 0x40000000u : 0xC0000000u;
                PutLittleEndian(block, value >> (32 - shape.bits), shape.bits / 8);
            }
        }
    }
    while (block.size() < (1u << 20)) block += block;
    for (std::uint32_t left = shape.dataBytes; left > 0;) {
        const std::uint32_t count = std::min<std::uint32_t>(left, block.size());
        out.write(block.data(), count);
        left -= count;
    }
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::optional<std::size_t> FindWhole(const Samples& output, const Samples& sound) {
    const auto found = std::search(output.begin(), output.end(), sound.begin(), sound.end());
    if (found == output.end() || sound.empty()) return std::nullopt;
    return static_cast<std::size_t>(found - output.begin());
}

bool AllSilent(const Samples& output, std::size_t from, std::size_t to) {
    to = std::min(to, output.size());
    return from >= to || std::all_of(output.begin() + static_cast<std::ptrdiff_t>(from),
                                     output.begin() + static_cast<std::ptrdiff_t>(to),
                                     [](std::int16_t s) { return s == 0; });
}

DiskCapture::DiskCapture()
    : output_(folder_.path() / "output.raw"),
      driver_("SDL_AUDIODRIVER", "disk"),
      file_("SDL_DISKAUDIOFILE", output_.string()) {}

std::size_t DiskCapture::Frames() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(output_, error);
    return error ? 0 : static_cast<std::size_t>(bytes / 4);
}

Samples DiskCapture::From(std::size_t frame) const {
    std::ifstream in(output_, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(frame * 4));
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Samples left(bytes.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[4 * i]);
        const auto high = static_cast<unsigned char>(bytes[4 * i + 1]);
        left[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return left;
}

Samples DiskCapture::WaitFor(std::size_t frame,
                             const std::function<bool(const Samples&)>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Samples output = From(frame);
    while (!done(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        output = From(frame);
    }
    return output;
}

}  // namespace soundtest
