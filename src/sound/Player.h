// The sound system on SDL: WAV files through SDL's own loader on a device of
// its own, anything else through SDL2_mixer, bound only then. Used on the
// sound thread only.
#pragma once

#include <memory>

#include "sound/SoundThread.h"

namespace sound {

struct SoundLibraries {
    const char* sdl = "libSDL2-2.0.so.0";
    const char* mixer = "libSDL2_mixer-2.0.so.0";
    const char* alsa = "libasound.so.2";
};

// Binds SDL now and SDL2_mixer at the first sound that needs it; the
// libraries' own messages go to note. Throws runtime::RuntimeError
// (LibraryBinding) when SDL cannot be bound; a device's Play throws it when
// SDL2_mixer cannot.
std::unique_ptr<SoundSystem> MakeSoundSystem(const SoundLibraries& libraries, const Note& note);

}  // namespace sound
