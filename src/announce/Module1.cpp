#include "announce/Module1.h"

#include <map>
#include <memory>
#include <string>

#include "announce/MixerLibrary.h"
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
    // Failures are not cached, so a file put in place later is heard.
    Mix_Chunk* Load(const std::string& name) {
        if (auto found = chunks_.find(name); found != chunks_.end()) return found->second.get();
        SDL_RWops* file = library_.SDL_RWFromFile(name.c_str(), "rb");
        if (file == nullptr) return nullptr;
        Chunk chunk(library_.Mix_LoadWAV_RW(file, 1), ChunkRelease(library_.Mix_FreeChunk));
        if (chunk == nullptr) return nullptr;
        return chunks_.emplace(name, std::move(chunk)).first->second.get();
    }

    // Declared in this order so that the chunks go before the device.
    MixerLibrary library_;
    AudioDevice device_{library_};
    std::map<std::string, Chunk> chunks_;
};

Player& ThePlayer() {
    static Player player;
    return player;
}

}  // namespace

void PlaySoundFile(std::u16string& SoundFile) { ThePlayer().Play(runtime::ToUtf8(SoundFile)); }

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
