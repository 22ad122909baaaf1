// The sound player, an owned service: main makes one and hands it to those
// who play sounds. It starts a WAV file from the working folder by its bare
// name and returns at once, and picks the win sound by prize name. The sound
// stack is loaded and the device opened on a thread of the player's own,
// never before the first LoadSound, PrepareSound or sound; the device is
// given back after a few seconds of silence. A sound that cannot be played is
// silent and no error. Nothing here touches Qt: what the thread has to tell
// waits in TakeReports until the window's thread comes for it.
#pragma once

#include <memory>
#include <string>

#include "sound/SoundReports.h"

namespace sound {

class SoundThread;

class SoundPlayer {
public:
    SoundPlayer();
    // A player on its own thread, for tests.
    explicit SoundPlayer(std::unique_ptr<SoundThread> thread);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Loads the sound stack in the background, without opening the device,
    // so that the first sound does not wait for it. Returns at once.
    void LoadSound();
    // Opens the device in the background: a sound is about to be needed.
    void PrepareSound();
    // Hands the name to the sound thread and returns at once. The sound plays
    // what the named file holds when the thread comes to it; anything but a
    // regular file of at most 64 MB is silent. A new sound cuts off one still
    // playing, and replaces one asked for but not yet started.
    void PlaySoundFile(const std::u16string& SoundFile);

    // Readable once TakeReports holds something.
    int ReportDescriptor() const;
    SoundReports TakeReports();

    // Closes the device and ends the thread; false when the thread is held
    // inside the sound libraries, and the process must end with _Exit.
    bool Close();

private:
    std::unique_ptr<SoundThread> thread_;
};

std::u16string PrizeSound(const std::u16string& PrizeName);

}  // namespace sound
