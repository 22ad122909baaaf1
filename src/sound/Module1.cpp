#include "sound/Module1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "sound/MixerLibrary.h"
#include "runtime/RegularFile.h"
#include "runtime/Strings.h"

namespace sound {
namespace {

using sound::MixerLibrary;

// The device format is fixed so that the output does not depend on the files.
constexpr int DeviceFrequency = 44100;
constexpr Uint16 DeviceFormat = AUDIO_S16SYS;
constexpr int DeviceChannels = 2;
constexpr int ChunkFrames = 1024;
constexpr int Voice = 0;
constexpr std::uint64_t DeviceFrameBytes = 4;
// Far more than any prize sound needs; a larger file is not a sound for us.
constexpr off_t LargestSoundFile = 64 * 1024 * 1024;
// The most a sound may take decoded whole, in the device's format (about 3 s):
// decoding it, resampling included, holds up the caller for a few
// milliseconds at most. Longer sounds are streamed.
constexpr off_t LargestChunk = 512 * 1024;
// What a WAV's header may hold before the decoders would spend too long on it.
constexpr std::uint32_t LargestWavHeaderChunk = 1024 * 1024;
constexpr int MostWavChunks = 64;

class AudioDevice {
public:
    explicit AudioDevice(const MixerLibrary& library) : library_(library) {
        // Without this SDL takes over SIGINT and SIGTERM, and the program would
        // no longer end on them.
        library_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (library_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        sdlStarted_ = true;
        if (library_.Mix_OpenAudioDevice(DeviceFrequency, DeviceFormat, DeviceChannels, ChunkFrames,
                                         nullptr, 0) != 0) {
            return;
        }
        open_ = true;
        library_.Mix_AllocateChannels(1);
    }
    ~AudioDevice() {
        if (open_) library_.Mix_CloseAudio();
        if (sdlStarted_) library_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return open_; }

private:
    const MixerLibrary& library_;
    bool sdlStarted_ = false;
    bool open_ = false;
};

// Frees what the mixer made through the library's own function.
template <typename Resource>
class Release {
public:
    explicit Release(void (*free)(Resource*)) : free_(free) {}
    void operator()(Resource* resource) const { free_(resource); }

private:
    void (*free_)(Resource*);
};
using Chunk = std::unique_ptr<Mix_Chunk, Release<Mix_Chunk>>;
using Music = std::unique_ptr<Mix_Music, Release<Mix_Music>>;

enum class Route { Chunk, Stream, Silent };

// What makes a decoded sound still the file's: the same file, unchanged.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;

    explicit FileIdentity(const struct stat& status)
        : device(status.st_dev),
          inode(status.st_ino),
          size(status.st_size),
          modified(status.st_mtim) {}
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

bool IsSoundSizedRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_size <= LargestSoundFile;
}

// The whole file, or nothing when it cannot be read or outgrew the limit.
std::optional<std::string> ReadWhole(int descriptor, off_t limit) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > static_cast<std::size_t>(limit)) return std::nullopt;
    }
}

bool ReadAt(int descriptor, off_t at, unsigned char* into, std::size_t count) {
    while (count > 0) {
        const ssize_t got = pread(descriptor, into, count, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

std::uint32_t Little32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
std::uint16_t Little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Formats whose decoders read the file bit by bit as it plays: Ogg (Vorbis,
// Opus), FLAC, MP3 with or without a tag, AIFF.
bool IsStreamedFormat(const unsigned char* head) {
    return std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "fLaC", 4) == 0 ||
           std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) ||
           std::memcmp(head, "FORM", 4) == 0;
}

// What the file costs decides how it is played, judged from its header alone:
// decoding a sound whole happens on the caller's thread and takes memory in
// the device's format (a 62 MB WAV at 8 kHz, 8-bit, mono would take 1.7 GB),
// so only what decodes to at most LargestChunk is decoded whole; a longer
// sound is streamed, decoded a little at a time as it plays.
Route ChooseRoute(int descriptor, off_t size) {
    unsigned char head[12] = {};
    if (size < static_cast<off_t>(sizeof head) || !ReadAt(descriptor, 0, head, sizeof head)) {
        return Route::Silent;
    }
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        if (IsStreamedFormat(head)) return Route::Stream;
        // Anything else may be read whole by its decoder (a module), or need
        // far more than the file (MIDI and its instruments).
        if (std::memcmp(head, "MThd", 4) == 0) return Route::Silent;
        return size <= LargestChunk ? Route::Stream : Route::Silent;
    }

    // The decoders read every WAV chunk but the samples whole, and walk all
    // of them: a file with a huge or endless header is silent.
    std::optional<std::uint64_t> frameBits;  // bits a frame holds in the file
    std::uint32_t rate = 0;
    off_t at = 12;
    for (int chunks = 0; at + 8 <= size; ++chunks) {
        unsigned char chunk[8];
        if (chunks == MostWavChunks || !ReadAt(descriptor, at, chunk, sizeof chunk)) {
            return Route::Silent;
        }
        const std::uint32_t length = Little32(chunk + 4);
        if (length == 0) break;  // where the streaming decoder stops too
        if (std::memcmp(chunk, "data", 4) != 0 && length > LargestWavHeaderChunk) {
            return Route::Silent;
        }
        unsigned char format[16];
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= sizeof format &&
            ReadAt(descriptor, at + 8, format, sizeof format)) {
            const std::uint16_t channels = Little16(format + 2);
            const std::uint16_t bits = Little16(format + 14);
            rate = Little32(format + 4);
            frameBits = std::uint64_t{channels} * std::max<std::uint16_t>(bits, 1);
        }
        at += 8 + static_cast<off_t>(length) + (length & 1);
    }
    if (!frameBits || *frameBits == 0 || rate == 0) return Route::Silent;

    // Every byte of the file counted as samples: an upper bound.
    const std::uint64_t frames = static_cast<std::uint64_t>(size) * 8 / *frameBits;
    const std::uint64_t decoded = (frames * DeviceFrequency / rate + 1) * DeviceFrameBytes;
    return size <= LargestChunk && decoded <= static_cast<std::uint64_t>(LargestChunk)
               ? Route::Chunk
               : Route::Stream;
}

class Player {
public:
    // Each call first ends what is playing, chunk or stream, so a new sound
    // cuts off the old one whichever way either is played.
    void Play(const std::string& name) {
        if (!device_.IsOpen()) return;
        library_.Mix_HaltChannel(Voice);
        stream_.reset();  // freeing a stream ends it

        struct stat status {};
        if (stat(name.c_str(), &status) != 0 || !IsSoundSizedRegularFile(status)) {
            sounds_.erase(name);
            return;
        }
        if (Mix_Chunk* known = Known(name, status)) {
            library_.Mix_PlayChannelTimed(Voice, known, 0, -1);
            return;
        }

        auto opened = runtime::RegularFile::Open(name);
        const auto* file = std::get_if<runtime::RegularFile>(&opened);
        if (file == nullptr || !IsSoundSizedRegularFile(file->status())) return;
        switch (ChooseRoute(file->descriptor(), file->status().st_size)) {
            case Route::Chunk:
                if (Mix_Chunk* chunk = Decode(name, *file)) {
                    library_.Mix_PlayChannelTimed(Voice, chunk, 0, -1);
                }
                return;
            case Route::Stream:
                stream_ = OpenStream(*file);
                if (stream_ != nullptr) library_.Mix_PlayMusic(stream_.get(), 0);
                return;
            case Route::Silent:
                return;
        }
    }

private:
    struct Decoded {
        FileIdentity identity;
        Chunk chunk;
    };

    // A decoding is reused only while the file is unchanged; anything but a
    // regular file of sound size is never opened for reading, so a FIFO or a
    // device cannot hold us up.
    Mix_Chunk* Known(const std::string& name, const struct stat& status) {
        auto known = sounds_.find(name);
        if (known == sounds_.end()) return nullptr;
        if (known->second.identity == FileIdentity(status)) return known->second.chunk.get();
        sounds_.erase(known);
        return nullptr;
    }

    Mix_Chunk* Decode(const std::string& name, const runtime::RegularFile& file) {
        const std::optional<std::string> bytes = ReadWhole(file.descriptor(), LargestChunk);
        if (!bytes) return nullptr;
        SDL_RWops* memory =
            library_.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory == nullptr) return nullptr;
        Chunk chunk(library_.Mix_LoadWAV_RW(memory, 1), Release<Mix_Chunk>(library_.Mix_FreeChunk));
        if (chunk == nullptr) return nullptr;
        Decoded decoded{FileIdentity(file.status()), std::move(chunk)};
        return sounds_.insert_or_assign(name, std::move(decoded)).first->second.chunk.get();
    }

    // The stream reads from its own copy of the descriptor, which the mixer
    // closes with the stream (or at once when it cannot decode the file).
    Music OpenStream(const runtime::RegularFile& file) {
        // Empty until the mixer has opened the stream.
        Music music(nullptr, Release<Mix_Music>(library_.Mix_FreeMusic));
        const int own = fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
        if (own < 0) return music;
        FILE* stream = fdopen(own, "rb");
        if (stream == nullptr) {
            close(own);
            return music;
        }
        SDL_RWops* source = library_.SDL_RWFromFP(stream, SDL_TRUE);
        if (source == nullptr) {
            fclose(stream);
            return music;
        }
        music.reset(library_.Mix_LoadMUS_RW(source, 1));
        return music;
    }

    // Declared in this order so that the sounds go before the device.
    MixerLibrary library_;
    AudioDevice device_{library_};
    std::map<std::string, Decoded> sounds_;
    Music stream_{nullptr, Release<Mix_Music>(library_.Mix_FreeMusic)};
};

Player& ThePlayer() {
    static Player player;
    return player;
}

}  // namespace

void PlaySoundFile(const std::u16string& SoundFile) {
    ThePlayer().Play(runtime::ToUtf8(SoundFile));
}

std::u16string PrizeSound(const std::u16string& PrizeName) {
    struct Row {
        std::u16string_view prize;
        std::u16string_view sound;
    };
    static constexpr Row SoundOfPrize[] = {
        {u"四等", u"yontou.wav"},
        {u"三等", u"santou.wav"},
        {u"二等", u"nitou.wav"},
        {u"一等", u"ichitou.wav"},
    };
    for (const Row& row : SoundOfPrize) {
        if (PrizeName == row.prize) return std::u16string(row.sound);
    }
    return u"atari.wav";
}

}  // namespace sound
