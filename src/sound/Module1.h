// The sound player: starts a WAV file from the working folder by its bare
// name and returns at once, and picks the win sound by prize name. The sound
// stack is loaded and the device opened on a thread of the player's own,
// never before the first PrepareSound or sound; a sound that cannot be
// played is silent and no error. A short sound is decoded whole and kept;
// one that would cost more, by its header, is streamed as it plays, or silent.
#pragma once

#include <string>

#include "sound/SoundThread.h"

namespace sound {

// Loads the sound stack and opens the device in the background, so that the
// first sound is as quick as the others. Returns at once.
void PrepareSound();

// Where a failure to bind the sound libraries goes: at the first sound asked
// for, on the sound thread.
void SetSoundErrorHandler(SoundErrorHandler handler);

// Hands the name to the sound thread and returns at once. The sound plays
// what the named file holds when the thread comes to it; anything but a
// regular file of at most 64 MB is silent. A new sound cuts off one still
// playing, and replaces one asked for but not yet started.
void PlaySoundFile(const std::u16string& SoundFile);

std::u16string PrizeSound(const std::u16string& PrizeName);

}  // namespace sound
