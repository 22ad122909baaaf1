// The entry points of SDL2 and SDL2_mixer that the sound player uses, bound by
// name with dlopen at run time so that a run which plays nothing never loads
// the sound stack. The libraries stay loaded until the process ends.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace sound {

inline constexpr const char* SdlLibraryName = "libSDL2-2.0.so.0";
inline constexpr const char* MixerLibraryName = "libSDL2_mixer-2.0.so.0";

class MixerLibrary {
public:
    // Throws runtime::RuntimeError (LibraryBinding) naming the library or the
    // entry point that could not be bound.
    MixerLibrary(const char* sdlLibrary = SdlLibraryName,
                 const char* mixerLibrary = MixerLibraryName);
    MixerLibrary(const MixerLibrary&) = delete;
    MixerLibrary& operator=(const MixerLibrary&) = delete;

    using SetHintFn = SDL_bool (*)(const char* name, const char* value);
    using InitSubSystemFn = int (*)(Uint32 flags);
    using QuitSubSystemFn = void (*)(Uint32 flags);
    using GetCurrentAudioDriverFn = const char* (*)();
    using RWFromConstMemFn = SDL_RWops* (*)(const void* memory, int size);
    using RWFromFPFn = SDL_RWops* (*)(FILE* file, SDL_bool autoclose);
    using OpenAudioDeviceFn = int (*)(int frequency, Uint16 format, int channels, int chunksize,
                                      const char* device, int allowedChanges);
    using CloseAudioFn = void (*)();
    using AllocateChannelsFn = int (*)(int count);
    using LoadWavRWFn = Mix_Chunk* (*)(SDL_RWops* source, int freeSource);
    using FreeChunkFn = void (*)(Mix_Chunk* chunk);
    using PlayChannelTimedFn = int (*)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    using HaltChannelFn = int (*)(int channel);
    using LoadMusRWFn = Mix_Music* (*)(SDL_RWops* source, int freeSource);
    using FreeMusicFn = void (*)(Mix_Music* music);
    using PlayMusicFn = int (*)(Mix_Music* music, int loops);

    SetHintFn SDL_SetHint = nullptr;
    InitSubSystemFn SDL_InitSubSystem = nullptr;
    QuitSubSystemFn SDL_QuitSubSystem = nullptr;
    GetCurrentAudioDriverFn SDL_GetCurrentAudioDriver = nullptr;
    RWFromConstMemFn SDL_RWFromConstMem = nullptr;
    RWFromFPFn SDL_RWFromFP = nullptr;
    OpenAudioDeviceFn Mix_OpenAudioDevice = nullptr;
    CloseAudioFn Mix_CloseAudio = nullptr;
    AllocateChannelsFn Mix_AllocateChannels = nullptr;
    LoadWavRWFn Mix_LoadWAV_RW = nullptr;
    FreeChunkFn Mix_FreeChunk = nullptr;
    PlayChannelTimedFn Mix_PlayChannelTimed = nullptr;
    HaltChannelFn Mix_HaltChannel = nullptr;
    LoadMusRWFn Mix_LoadMUS_RW = nullptr;
    FreeMusicFn Mix_FreeMusic = nullptr;
    PlayMusicFn Mix_PlayMusic = nullptr;
};

}  // namespace sound
