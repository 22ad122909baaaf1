#include "sound/Player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "runtime/RegularFile.h"
#include "sound/MixerLibrary.h"
#include "sound/Route.h"

namespace sound {
namespace {

// The device format is fixed so that the output does not depend on the files.
constexpr Uint16 DeviceFormat = AUDIO_S16SYS;
constexpr int DeviceChannels = 2;
// The device's buffer, the shortest that plays without a dropout (see the
// README's sound figures): SDL's pipewire driver leaves gaps whenever the
// server's quantum is longer than the buffer, as PipeWire's own 1,024 is.
constexpr int BufferFrames = 256;
constexpr int PipeWireBufferFrames = 1024;

int BufferFramesFor(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "pipewire") == 0 ? PipeWireBufferFrames
                                                                     : BufferFrames;
}
constexpr int Voice = 0;
// Far more than any prize sound needs; a larger file is not a sound for us.
constexpr off_t LargestSoundFile = 64 * 1024 * 1024;

class AudioDevice {
public:
    explicit AudioDevice(const MixerLibrary& library) : library_(library) {
        // Without this SDL takes over SIGINT and SIGTERM, and the program would
        // no longer end on them.
        library_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (library_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        sdlStarted_ = true;
        if (library_.Mix_OpenAudioDevice(
                static_cast<int>(DeviceFrequency), DeviceFormat, DeviceChannels,
                BufferFramesFor(library_.SDL_GetCurrentAudioDriver()), nullptr, 0) != 0) {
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

class Player : public SoundOutput {
public:
    Player(const char* sdlLibrary, const char* mixerLibrary) : library_(sdlLibrary, mixerLibrary) {}

    // Each call first ends what is playing, chunk or stream, so a new sound
    // cuts off the old one whichever way either is played.
    void Play(const std::string& name) override {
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
        const int descriptor = file->descriptor();
        const auto read = [descriptor](std::uint64_t at, unsigned char* into, std::size_t count) {
            return ReadAt(descriptor, static_cast<off_t>(at), into, count);
        };
        switch (ChooseRoute(read, static_cast<std::uint64_t>(file->status().st_size))) {
            case Route::DecodedWhole:
                if (Mix_Chunk* chunk = Decode(name, *file)) {
                    library_.Mix_PlayChannelTimed(Voice, chunk, 0, -1);
                }
                return;
            case Route::Streamed:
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
        const std::optional<std::string> bytes = ReadWhole(file.descriptor(), LargestDecodedWhole);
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

}  // namespace

std::unique_ptr<SoundOutput> MakePlayer(const char* sdlLibrary, const char* mixerLibrary) {
    return std::make_unique<Player>(sdlLibrary, mixerLibrary);
}

}  // namespace sound
