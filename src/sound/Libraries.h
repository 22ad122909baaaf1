// The entry points of SDL2 and SDL2_mixer that the sound player uses, bound by
// name with dlopen on the sound thread, so that a run which plays nothing
// never loads the sound stack, and one that plays only WAV files never loads
// SDL2_mixer and its codecs. The libraries stay loaded until the process ends.
// Private to the sound library, as SDL's headers are.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include "sound/Player.h"

namespace sound {

// Throw runtime::RuntimeError (LibraryBinding) naming the library or the entry
// point that could not be bound, and the Debian package that holds it.
class SdlLibrary {
public:
    explicit SdlLibrary(const char* library);
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) SDL_GetCurrentAudioDriver = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) SDL_LockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) SDL_UnlockAudioDevice = nullptr;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem = nullptr;
    decltype(&::SDL_RWFromFP) SDL_RWFromFP = nullptr;
    decltype(&::SDL_LoadWAV_RW) SDL_LoadWAV_RW = nullptr;
    decltype(&::SDL_FreeWAV) SDL_FreeWAV = nullptr;
    decltype(&::SDL_NewAudioStream) SDL_NewAudioStream = nullptr;
    decltype(&::SDL_AudioStreamPut) SDL_AudioStreamPut = nullptr;
    decltype(&::SDL_AudioStreamGet) SDL_AudioStreamGet = nullptr;
    decltype(&::SDL_AudioStreamAvailable) SDL_AudioStreamAvailable = nullptr;
    decltype(&::SDL_AudioStreamFlush) SDL_AudioStreamFlush = nullptr;
    decltype(&::SDL_FreeAudioStream) SDL_FreeAudioStream = nullptr;
    decltype(&::SDL_LogGetOutputFunction) SDL_LogGetOutputFunction = nullptr;
    decltype(&::SDL_LogSetOutputFunction) SDL_LogSetOutputFunction = nullptr;
};

class MixerLibrary {
public:
    explicit MixerLibrary(const char* library);
    MixerLibrary(const MixerLibrary&) = delete;
    MixerLibrary& operator=(const MixerLibrary&) = delete;

    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_LoadMUS_RW) Mix_LoadMUS_RW = nullptr;
    decltype(&::Mix_FreeMusic) Mix_FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) Mix_PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) Mix_HaltMusic = nullptr;
    decltype(&::Mix_PlayingMusic) Mix_PlayingMusic = nullptr;
};

// alsa-lib writes its errors to standard error unless given a handler; SDL
// loads it when it falls back to ALSA. Sends them to note while it lives, if
// the library is there at all.
class AlsaMessages {
public:
    explicit AlsaMessages(const char* library, const Note* note);
    ~AlsaMessages();
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*setHandler_)(Handler) = nullptr;
    const Note* note_;
};

}  // namespace sound
