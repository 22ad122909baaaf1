// The sound device and what plays on it, through SDL2_mixer bound with
// dlopen: used on the sound thread only.
#pragma once

#include <memory>

#include "sound/SoundThread.h"

namespace sound {

// Binds the libraries and opens the device; a device that cannot be opened
// leaves every sound silent. Throws runtime::RuntimeError (LibraryBinding)
// when a library or an entry point cannot be bound.
std::unique_ptr<SoundOutput> MakePlayer(const char* sdlLibrary, const char* mixerLibrary);

}  // namespace sound
