#include "sound/Player.h"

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
#include <vector>

#include "runtime/RegularFile.h"
#include "runtime/RuntimeError.h"
#include "sound/DeviceFormat.h"
#include "sound/Libraries.h"
#include "sound/Route.h"

namespace sound {
namespace {

constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
static_assert(SDL_AUDIO_BITSIZE(DeviceFormat) == DeviceSampleBytes * 8 &&
              SDL_AUDIO_ISSIGNED(DeviceFormat) && !SDL_AUDIO_ISFLOAT(DeviceFormat));
// Far more than any prize sound needs; a larger file is not a sound for us.
constexpr off_t LargestSoundFile = 64 * 1024 * 1024;
// The most source frames converted at once on SDL's audio thread.
constexpr int MostFramesAtOnce = 4096;

// What makes a loaded sound still the file's: the same file, unchanged.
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

// How many bytes it read, which is fewer only at the file's end or an error.
std::size_t ReadAt(int descriptor, off_t at, unsigned char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(descriptor, into + done, count - done, at + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// A WAV as SDL's loader gave it, in the file's rate and channels.
struct Loaded {
    FileIdentity identity;
    SDL_AudioFormat format;
    std::uint8_t channels;
    int rate;
    std::vector<Uint8> bytes;
};

// A sound being heard: its samples converted to the device's format as SDL's
// audio thread asks for them. Made and destroyed on the sound thread, filled
// on SDL's audio thread under the device's lock.
class Voice {
public:
    Voice(const SdlLibrary& sdl, SDL_AudioFormat format, int channels, int rate)
        : sdl_(sdl),
          stream_(sdl.SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, DeviceFormat,
                                         DeviceChannels, static_cast<int>(DeviceFrequency))),
          sourceFrameBytes_(SDL_AUDIO_BITSIZE(format) / 8 * channels),
          rate_(rate) {}
    virtual ~Voice() {
        if (stream_ != nullptr) sdl_.SDL_FreeAudioStream(stream_);
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    bool Usable() const { return stream_ != nullptr; }

    void Fill(Uint8* out, int length) {
        // A few source frames more than the output needs, for the resampler.
        const int frames =
            std::clamp(static_cast<int>(std::int64_t{length} / int(DeviceFrameBytes) * rate_ /
                                        std::int64_t(DeviceFrequency)) +
                           16,
                       1, MostFramesAtOnce);
        while (!flushed_ && sdl_.SDL_AudioStreamAvailable(stream_) < length) {
            if (!PutMore(frames * sourceFrameBytes_)) {
                sdl_.SDL_AudioStreamFlush(stream_);
                flushed_ = true;
            }
        }
        const int got = std::max(sdl_.SDL_AudioStreamGet(stream_, out, length), 0);
        std::memset(out + got, 0, static_cast<std::size_t>(length - got));
    }
    bool Finished() const { return flushed_ && sdl_.SDL_AudioStreamAvailable(stream_) == 0; }

protected:
    // Puts at most bytes (whole source frames) into the stream; false at the end.
    virtual bool PutMore(int bytes) = 0;
    bool Put(const void* bytes, int count) {
        return count > 0 && sdl_.SDL_AudioStreamPut(stream_, bytes, count) == 0;
    }
    int SourceFrameBytes() const { return sourceFrameBytes_; }

private:
    const SdlLibrary& sdl_;
    SDL_AudioStream* const stream_;
    const int sourceFrameBytes_;
    const int rate_;
    bool flushed_ = false;
};

class LoadedVoice : public Voice {
public:
    LoadedVoice(const SdlLibrary& sdl, std::shared_ptr<const Loaded> sound)
        : Voice(sdl, sound->format, sound->channels, sound->rate), sound_(std::move(sound)) {}

private:
    bool PutMore(int bytes) override {
        const std::size_t count =
            std::min(sound_->bytes.size() - offset_, static_cast<std::size_t>(bytes));
        if (!Put(sound_->bytes.data() + offset_, static_cast<int>(count))) return false;
        offset_ += count;
        return true;
    }

    std::shared_ptr<const Loaded> sound_;
    std::size_t offset_ = 0;
};

SDL_AudioFormat StreamedFormat(const WaveSamples& samples) {
    if (samples.isFloat) return AUDIO_F32LSB;
    switch (samples.bits) {
        case 8:
            return AUDIO_U8;
        case 16:
            return AUDIO_S16LSB;
        default:
            return AUDIO_S32LSB;  // 24-bit samples are widened as they are read
    }
}

// Plain PCM or float read from the file as it plays, through a descriptor of
// its own.
class FileVoice : public Voice {
public:
    FileVoice(const SdlLibrary& sdl, const WaveSamples& samples, int descriptor)
        : Voice(sdl, StreamedFormat(samples), samples.channels, static_cast<int>(samples.rate)),
          descriptor_(descriptor),
          at_(static_cast<off_t>(samples.at)),
          fileSampleBytes_(samples.bits / 8),
          left_(samples.bytes) {}
    ~FileVoice() override { close(descriptor_); }

private:
    bool PutMore(int bytes) override {
        const int fileFrameBytes =
            SourceFrameBytes() / (fileSampleBytes_ == 3 ? 4 : 1) * (fileSampleBytes_ == 3 ? 3 : 1);
        const std::size_t frames = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(bytes / SourceFrameBytes()), left_ / fileFrameBytes);
        read_.resize(frames * static_cast<std::size_t>(fileFrameBytes));
        const std::size_t got = ReadAt(descriptor_, at_, read_.data(), read_.size());
        const std::size_t whole = got - got % static_cast<std::size_t>(fileFrameBytes);
        at_ += static_cast<off_t>(whole);
        left_ -= whole;
        if (fileSampleBytes_ != 3) return Put(read_.data(), static_cast<int>(whole));
        widened_.resize(whole / 3 * 4);
        for (std::size_t from = 0, to = 0; from < whole; from += 3, to += 4) {
            widened_[to] = 0;
            std::memcpy(&widened_[to + 1], &read_[from], 3);
        }
        return Put(widened_.data(), static_cast<int>(widened_.size()));
    }

    const int descriptor_;
    off_t at_;
    const int fileSampleBytes_;
    std::uint64_t left_;
    std::vector<unsigned char> read_;
    std::vector<unsigned char> widened_;
};

// Frees what the mixer made through the library's own function.
class FreeMusic {
public:
    explicit FreeMusic(decltype(&::Mix_FreeMusic) free) : free_(free) {}
    void operator()(Mix_Music* music) const { free_(music); }

private:
    decltype(&::Mix_FreeMusic) free_;
};
using Music = std::unique_ptr<Mix_Music, FreeMusic>;

class Player;

class Device : public SoundDevice {
public:
    explicit Device(Player& player);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool IsOpen() const { return id_ != 0; }
    void Play(const std::string& name) override;
    bool Playing() override;

private:
    static void SDLCALL Feed(void* self, Uint8* out, int length);
    // Gives the old voice back, to be freed outside the device's lock.
    std::unique_ptr<Voice> Replace(std::unique_ptr<Voice> next);
    void PlayWithMixer(const runtime::RegularFile& file);
    int BufferFrames() const;

    Player& player_;
    const SdlLibrary& sdl_;
    SDL_AudioDeviceID id_ = 0;
    std::unique_ptr<Voice> voice_;   // under the device's lock
    MixerLibrary* mixer_ = nullptr;  // once its device is open
    std::optional<Music> music_;
};

void SDLCALL ForwardSdlMessage(void* note, int, SDL_LogPriority, const char* message) {
    (*static_cast<Note*>(note))(message);
}

class Player : public SoundSystem {
public:
    Player(const SoundLibraries& libraries, const Note& note)
        : libraries_(libraries), note_(note), sdl_(libraries.sdl) {
        // Without this SDL takes over SIGINT and SIGTERM, and the program would
        // no longer end on them.
        sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl_.SDL_LogGetOutputFunction(&previousLog_, &previousLogData_);
        sdl_.SDL_LogSetOutputFunction(ForwardSdlMessage, &note_);
    }
    ~Player() override { sdl_.SDL_LogSetOutputFunction(previousLog_, previousLogData_); }

    std::unique_ptr<SoundDevice> Open() override {
        if (alsa_ == nullptr) alsa_ = std::make_unique<AlsaMessages>(libraries_.alsa, &note_);
        if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        auto device = std::make_unique<Device>(*this);
        if (!device->IsOpen()) return nullptr;
        return device;
    }

    const SdlLibrary& Sdl() const { return sdl_; }

    // Bound at the first sound that needs it; a failure stays.
    MixerLibrary& Mixer() {
        if (mixerFailure_) throw *mixerFailure_;
        if (mixer_ == nullptr) {
            try {
                mixer_ = std::make_unique<MixerLibrary>(libraries_.mixer);
            } catch (const runtime::RuntimeError& error) {
                mixerFailure_ = error;
                throw;
            }
        }
        return *mixer_;
    }

    // A loading is reused only while the file is unchanged; anything but a
    // regular file of sound size is never opened for reading, so a FIFO or a
    // device cannot hold us up.
    std::shared_ptr<const Loaded> Known(const std::string& name, const struct stat& status) {
        auto known = sounds_.find(name);
        if (known == sounds_.end()) return nullptr;
        if (known->second->identity == FileIdentity(status)) return known->second;
        sounds_.erase(known);
        return nullptr;
    }
    void Forget(const std::string& name) { sounds_.erase(name); }

    std::shared_ptr<const Loaded> Load(const std::string& name, const runtime::RegularFile& file) {
        const std::optional<std::string> bytes = ReadWhole(file.descriptor(), LargestDecodedWhole);
        if (!bytes) return nullptr;
        SDL_RWops* memory = sdl_.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory == nullptr) return nullptr;
        SDL_AudioSpec fileFormat{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (sdl_.SDL_LoadWAV_RW(memory, 1, &fileFormat, &samples, &length) == nullptr)
            return nullptr;
        auto loaded = std::make_shared<Loaded>(
            Loaded{FileIdentity(file.status()), fileFormat.format, fileFormat.channels,
                   fileFormat.freq, std::vector<Uint8>(samples, samples + length)});
        sdl_.SDL_FreeWAV(samples);
        sounds_.insert_or_assign(name, loaded);
        return loaded;
    }

private:
    const SoundLibraries libraries_;
    Note note_;  // SDL's and alsa-lib's handlers point here
    SdlLibrary sdl_;
    SDL_LogOutputFunction previousLog_ = nullptr;
    void* previousLogData_ = nullptr;
    std::unique_ptr<AlsaMessages> alsa_;
    std::unique_ptr<MixerLibrary> mixer_;
    std::optional<runtime::RuntimeError> mixerFailure_;
    std::map<std::string, std::shared_ptr<const Loaded>> sounds_;
};

Device::Device(Player& player) : player_(player), sdl_(player.Sdl()) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(DeviceFrequency);
    wanted.format = DeviceFormat;
    wanted.channels = DeviceChannels;
    wanted.samples = static_cast<Uint16>(BufferFrames());
    wanted.callback = Feed;
    wanted.userdata = this;
    // SDL converts to what the hardware takes.
    id_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id_ != 0) sdl_.SDL_PauseAudioDevice(id_, 0);
}

Device::~Device() {
    music_.reset();  // freeing a stream ends it
    if (mixer_ != nullptr) mixer_->Mix_CloseAudio();
    if (id_ != 0) sdl_.SDL_CloseAudioDevice(id_);
    voice_.reset();
    sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Device::BufferFrames() const {
    const char* driver = sdl_.SDL_GetCurrentAudioDriver();
    return BufferFramesFor(driver != nullptr ? driver : "");
}

void SDLCALL Device::Feed(void* self, Uint8* out, int length) {
    auto* device = static_cast<Device*>(self);
    if (device->voice_ != nullptr) {
        device->voice_->Fill(out, length);
    } else {
        std::memset(out, 0, static_cast<std::size_t>(length));
    }
}

std::unique_ptr<Voice> Device::Replace(std::unique_ptr<Voice> next) {
    if (next != nullptr && !next->Usable()) next.reset();
    sdl_.SDL_LockAudioDevice(id_);
    std::swap(voice_, next);
    sdl_.SDL_UnlockAudioDevice(id_);
    return next;
}

bool Device::Playing() {
    sdl_.SDL_LockAudioDevice(id_);
    const bool voice = voice_ != nullptr && !voice_->Finished();
    sdl_.SDL_UnlockAudioDevice(id_);
    return voice || (music_ && mixer_->Mix_PlayingMusic() != 0);
}

// Each call first ends what is playing, on either device, so a new sound cuts
// off the old one whichever way either is played.
void Device::Play(const std::string& name) {
    Replace(nullptr);
    music_.reset();

    struct stat status {};
    if (stat(name.c_str(), &status) != 0 || !IsSoundSizedRegularFile(status)) {
        player_.Forget(name);
        return;
    }
    if (auto known = player_.Known(name, status)) {
        Replace(std::make_unique<LoadedVoice>(sdl_, std::move(known)));
        return;
    }

    auto opened = runtime::RegularFile::Open(name);
    const auto* file = std::get_if<runtime::RegularFile>(&opened);
    if (file == nullptr || !IsSoundSizedRegularFile(file->status())) return;
    const int descriptor = file->descriptor();
    const auto read = [descriptor](std::uint64_t at, unsigned char* into, std::size_t count) {
        return ReadAt(descriptor, static_cast<off_t>(at), into, count) == count;
    };
    const RouteChoice choice =
        ChooseRoute(read, static_cast<std::uint64_t>(file->status().st_size));
    switch (choice.route) {
        case Route::WaveWhole:
            if (auto loaded = player_.Load(name, *file)) {
                Replace(std::make_unique<LoadedVoice>(sdl_, std::move(loaded)));
            }
            return;
        case Route::WaveStreamed: {
            const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
            if (own >= 0) Replace(std::make_unique<FileVoice>(sdl_, choice.samples, own));
            return;
        }
        case Route::Mixer:
            PlayWithMixer(*file);
            return;
        case Route::Silent:
            return;
    }
}

// The stream reads from its own copy of the descriptor, which the mixer
// closes with the stream (or at once when it cannot decode the file).
void Device::PlayWithMixer(const runtime::RegularFile& file) {
    MixerLibrary& mixer = player_.Mixer();
    if (mixer_ == nullptr) {
        if (mixer.Mix_OpenAudioDevice(static_cast<int>(DeviceFrequency), DeviceFormat,
                                      DeviceChannels, BufferFrames(), nullptr, 0) != 0) {
            return;
        }
        mixer_ = &mixer;
    }
    const int own = fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (own < 0) return;
    FILE* stream = fdopen(own, "rb");
    if (stream == nullptr) {
        close(own);
        return;
    }
    SDL_RWops* source = sdl_.SDL_RWFromFP(stream, SDL_TRUE);
    if (source == nullptr) {
        fclose(stream);
        return;
    }
    Music music(mixer.Mix_LoadMUS_RW(source, 1), FreeMusic(mixer.Mix_FreeMusic));
    if (music == nullptr) return;
    if (mixer.Mix_PlayMusic(music.get(), 0) == 0) music_ = std::move(music);
}

}  // namespace

std::unique_ptr<SoundSystem> MakeSoundSystem(const SoundLibraries& libraries, const Note& note) {
    return std::make_unique<Player>(libraries, note);
}

}  // namespace sound
