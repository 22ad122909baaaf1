#include "sound/MixerLibrary.h"

#include <dlfcn.h>

#include <string>

#include "runtime/RuntimeError.h"

namespace sound {
namespace {

[[noreturn]] void FailBinding(const std::string& what) {
    throw runtime::RuntimeError(
        runtime::ErrorKind::LibraryBinding,
        what + "\nDebian パッケージ libsdl2-mixer-2.0-0 をインストールしてください。");
}

// Never closed: chunks and the audio device are released during static
// destruction, which must still find the code in place.
void* Open(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) FailBinding(std::string(library) + " を読み込めません。");
    return handle;
}

template <typename Function>
void Bind(void* handle, const char* library, const char* entry, Function& target) {
    void* address = dlsym(handle, entry);
    if (address == nullptr) {
        FailBinding(std::string(library) + " に " + entry + " が見つかりません。");
    }
    target = reinterpret_cast<Function>(address);
}

}  // namespace

MixerLibrary::MixerLibrary(const char* sdlLibrary, const char* mixerLibrary) {
    void* sdl = Open(sdlLibrary);
    Bind(sdl, sdlLibrary, "SDL_SetHint", SDL_SetHint);
    Bind(sdl, sdlLibrary, "SDL_InitSubSystem", SDL_InitSubSystem);
    Bind(sdl, sdlLibrary, "SDL_QuitSubSystem", SDL_QuitSubSystem);
    Bind(sdl, sdlLibrary, "SDL_GetCurrentAudioDriver", SDL_GetCurrentAudioDriver);
    Bind(sdl, sdlLibrary, "SDL_RWFromConstMem", SDL_RWFromConstMem);
    Bind(sdl, sdlLibrary, "SDL_RWFromFP", SDL_RWFromFP);

    void* mixer = Open(mixerLibrary);
    Bind(mixer, mixerLibrary, "Mix_OpenAudioDevice", Mix_OpenAudioDevice);
    Bind(mixer, mixerLibrary, "Mix_CloseAudio", Mix_CloseAudio);
    Bind(mixer, mixerLibrary, "Mix_AllocateChannels", Mix_AllocateChannels);
    Bind(mixer, mixerLibrary, "Mix_LoadWAV_RW", Mix_LoadWAV_RW);
    Bind(mixer, mixerLibrary, "Mix_FreeChunk", Mix_FreeChunk);
    Bind(mixer, mixerLibrary, "Mix_PlayChannelTimed", Mix_PlayChannelTimed);
    Bind(mixer, mixerLibrary, "Mix_HaltChannel", Mix_HaltChannel);
    Bind(mixer, mixerLibrary, "Mix_LoadMUS_RW", Mix_LoadMUS_RW);
    Bind(mixer, mixerLibrary, "Mix_FreeMusic", Mix_FreeMusic);
    Bind(mixer, mixerLibrary, "Mix_PlayMusic", Mix_PlayMusic);
}

}  // namespace sound
