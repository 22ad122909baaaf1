// The floor of the sound benchmark: the smallest SDL2_mixer program that plays
// chi.wav on every key, the same way ピカリン does (decoded whole, one channel,
// the sound playing cut off). Usage: minimal_player FRAMES [start|first]: the
// device's buffer in frames, and whether the device opens at the start (the
// default) or at the first key.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 256;
    const bool openAtFirstKey = argc > 2 && std::strcmp(argv[2], "first") == 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal player", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 200, 100, SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;

    Mix_Chunk* sound = nullptr;
    const auto open = [&] {
        if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, frames, nullptr, 0) != 0) return;
        Mix_AllocateChannels(1);
        sound = Mix_LoadWAV("chi.wav");
    };
    if (!openAtFirstKey) open();

    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (sound == nullptr) open();
            Mix_HaltChannel(0);
            Mix_PlayChannel(0, sound, 0);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
