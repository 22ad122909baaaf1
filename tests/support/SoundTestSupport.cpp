#include "SoundTestSupport.h"

#include <algorithm>
#include <chrono>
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

class NeverIdle : public sound::IdleTimer {
public:
    bool Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
              const std::function<bool()>& asked) override {
        wake.wait(lock, asked);
        return false;
    }
};

}  // namespace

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
