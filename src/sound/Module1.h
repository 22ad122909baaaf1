// The sound player: starts a WAV file from the working folder by its bare
// name and returns at once, and picks the win sound by prize name. The sound
// stack is loaded at the first sound, never before; a sound that cannot be
// played is silent and no error. A short sound is decoded whole and kept; one
// that would cost more, by its header, is streamed as it plays, or silent.
#pragma once

#include <string>

namespace sound {

// Plays what the named file holds at this moment; anything but a regular
// file of at most 64 MB is silent at once. A new sound cuts off one still
// playing. Throws runtime::RuntimeError (LibraryBinding) when the sound
// library cannot be bound at the first call.
void PlaySoundFile(const std::u16string& SoundFile);

std::u16string PrizeSound(const std::u16string& PrizeName);

}  // namespace sound
