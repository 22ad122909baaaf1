#include "announce/Module1.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "announce/MixerLibrary.h"
#include "runtime/RegularFile.h"
#include "runtime/Strings.h"

namespace Module1 {
namespace {

using announce::MixerLibrary;

// The device format is fixed so that the output does not depend on the files.
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kVoice = 0;
// Far more than any prize sound needs; a larger file is not a sound for us.
constexpr off_t kLargestSoundFile = 64 * 1024 * 1024;

class AudioDevice {
public:
    explicit AudioDevice(const MixerLibrary& library) : library_(library) {
        // Without this SDL takes over SIGINT and SIGTERM, and the program would
        // no longer end on them.
        library_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (library_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        sdlStarted_ = true;
        if (library_.Mix_OpenAudioDevice(kFrequency, kFormat, kChannels, kChunkFrames, nullptr,
                                         0) != 0) {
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

class ChunkRelease {
public:
    explicit ChunkRelease(MixerLibrary::FreeChunkFn free) : free_(free) {}
    void operator()(Mix_Chunk* chunk) const { free_(chunk); }

private:
    MixerLibrary::FreeChunkFn free_;
};
using Chunk = std::unique_ptr<Mix_Chunk, ChunkRelease>;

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
    return S_ISREG(status.st_mode) && status.st_size <= kLargestSoundFile;
}

// The whole file, or nothing when it cannot be read or outgrew the limit.
std::optional<std::string> ReadWhole(int descriptor) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > static_cast<std::size_t>(kLargestSoundFile)) return std::nullopt;
    }
}

class Player {
public:
    void Play(const std::string& name) {
        if (!device_.IsOpen()) return;
        Mix_Chunk* chunk = Load(name);
        if (chunk == nullptr) {
            // The new request still ends the old sound, as it would have had
            // the file been playable.
            library_.Mix_HaltChannel(kVoice);
            return;
        }
        library_.Mix_PlayChannelTimed(kVoice, chunk, 0, -1);
    }

private:
    struct Decoded {
        FileIdentity identity;
        Chunk chunk;
    };

    // The sound as the named file holds it now. A decoding is reused only
    // while the file is unchanged; anything but a regular file of sound size
    // is never opened for reading, so a FIFO or a device cannot hold us up.
    Mix_Chunk* Load(const std::string& name) {
        auto known = sounds_.find(name);
        struct stat status {};
        if (stat(name.c_str(), &status) != 0 || !IsSoundSizedRegularFile(status)) {
            if (known != sounds_.end()) sounds_.erase(known);
            return nullptr;
        }
        if (known != sounds_.end()) {
            if (known->second.identity == FileIdentity(status)) return known->second.chunk.get();
            sounds_.erase(known);
        }

        auto opened = runtime::RegularFile::Open(name);
        const auto* file = std::get_if<runtime::RegularFile>(&opened);
        if (file == nullptr || !IsSoundSizedRegularFile(file->status())) return nullptr;
        const std::optional<std::string> bytes = ReadWhole(file->descriptor());
        if (!bytes) return nullptr;
        SDL_RWops* memory =
            library_.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory == nullptr) return nullptr;
        Chunk chunk(library_.Mix_LoadWAV_RW(memory, 1), ChunkRelease(library_.Mix_FreeChunk));
        if (chunk == nullptr) return nullptr;
        Decoded decoded{FileIdentity(file->status()), std::move(chunk)};
        return sounds_.insert_or_assign(name, std::move(decoded)).first->second.chunk.get();
    }

    // Declared in this order so that the chunks go before the device.
    MixerLibrary library_;
    AudioDevice device_{library_};
    std::map<std::string, Decoded> sounds_;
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
    static constexpr Row kTable[] = {
        {u"四等", u"yontou.wav"},
        {u"三等", u"santou.wav"},
        {u"二等", u"nitou.wav"},
        {u"一等", u"ichitou.wav"},
    };
    for (const Row& row : kTable) {
        if (PrizeName == row.prize) return std::u16string(row.sound);
    }
    return u"atari.wav";
}

}  // namespace Module1
