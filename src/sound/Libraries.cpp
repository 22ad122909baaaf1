#include "sound/Libraries.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/RuntimeError.h"

namespace sound {
namespace {

[[noreturn]] void FailBinding(const std::string& what, const char* package) {
    throw runtime::RuntimeError(
        runtime::ErrorKind::LibraryBinding,
        what + "\nDebian パッケージ " + package + " をインストールしてください。");
}

// Never closed: the libraries may still run code of theirs (SDL's audio thread,
// a finaliser) until the process ends.
void* Open(const char* library, const char* package) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) FailBinding(std::string(library) + " を読み込めません。", package);
    return handle;
}

class Binder {
public:
    Binder(const char* library, const char* package)
        : library_(library), package_(package), handle_(Open(library, package)) {}

    template <typename Function>
    void operator()(const char* entry, Function& target) const {
        void* address = dlsym(handle_, entry);
        if (address == nullptr) {
            FailBinding(std::string(library_) + " に " + entry + " が見つかりません。", package_);
        }
        target = reinterpret_cast<Function>(address);
    }

private:
    const char* library_;
    const char* package_;
    void* handle_;
};

#define BIND(binder, entry) binder(#entry, entry)

// alsa-lib's handler takes no context: the one note it reaches.
std::atomic<const Note*> AlsaNote{nullptr};

void ForwardAlsaMessage(const char* file, int line, const char* function, int error,
                        const char* format, ...) {
    const Note* note = AlsaNote.load();
    if (note == nullptr) return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = std::string("ALSA lib ") + file + ":" + std::to_string(line) + ":(" +
                          function + ") " + text;
    if (error != 0) message += std::string(": error ") + std::to_string(error);
    (*note)(std::move(message));
}

}  // namespace

SdlLibrary::SdlLibrary(const char* library) {
    const Binder bind(library, "libsdl2-2.0-0");
    BIND(bind, SDL_SetHint);
    BIND(bind, SDL_InitSubSystem);
    BIND(bind, SDL_QuitSubSystem);
    BIND(bind, SDL_GetCurrentAudioDriver);
    BIND(bind, SDL_OpenAudioDevice);
    BIND(bind, SDL_CloseAudioDevice);
    BIND(bind, SDL_PauseAudioDevice);
    BIND(bind, SDL_LockAudioDevice);
    BIND(bind, SDL_UnlockAudioDevice);
    BIND(bind, SDL_RWFromConstMem);
    BIND(bind, SDL_RWFromFP);
    BIND(bind, SDL_LoadWAV_RW);
    BIND(bind, SDL_FreeWAV);
    BIND(bind, SDL_NewAudioStream);
    BIND(bind, SDL_AudioStreamPut);
    BIND(bind, SDL_AudioStreamGet);
    BIND(bind, SDL_AudioStreamAvailable);
    BIND(bind, SDL_AudioStreamFlush);
    BIND(bind, SDL_FreeAudioStream);
    BIND(bind, SDL_LogGetOutputFunction);
    BIND(bind, SDL_LogSetOutputFunction);
}

MixerLibrary::MixerLibrary(const char* library) {
    const Binder bind(library, "libsdl2-mixer-2.0-0");
    BIND(bind, Mix_OpenAudioDevice);
    BIND(bind, Mix_CloseAudio);
    BIND(bind, Mix_LoadMUS_RW);
    BIND(bind, Mix_FreeMusic);
    BIND(bind, Mix_PlayMusic);
    BIND(bind, Mix_HaltMusic);
    BIND(bind, Mix_PlayingMusic);
}

AlsaMessages::AlsaMessages(const char* library, const Note* note) : note_(note) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return;
    setHandler_ = reinterpret_cast<int (*)(Handler)>(dlsym(handle, "snd_lib_error_set_handler"));
    if (setHandler_ == nullptr) return;
    AlsaNote.store(note_);
    setHandler_(ForwardAlsaMessage);
}

AlsaMessages::~AlsaMessages() {
    if (setHandler_ == nullptr) return;
    const Note* ours = note_;
    if (AlsaNote.compare_exchange_strong(ours, nullptr)) setHandler_(nullptr);
}

}  // namespace sound
