// The thread that owns the sound device: every call hands it work and returns
// at once, so a slow file, a slow or wedged sound server or the loading of the
// sound stack never holds up the caller. The device is opened when a sound is
// about to be needed and closed on this thread once IdleTime has passed with
// nothing playing, so that an idle program holds no stream and makes no
// wakeups. The thread never touches the caller's toolkit: what it has to tell
// (a failure to bind the libraries, the libraries' own messages) waits in
// TakeReports, and ReportDescriptor turns readable when something does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sound/SoundReports.h"

namespace sound {

// An open device; made, used and closed (by its destructor) on the sound
// thread only.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Ends the sound playing, then starts the named one. Throws only
    // runtime::RuntimeError (LibraryBinding), when a library that this sound
    // needs cannot be bound.
    virtual void Play(const std::string& name) = 0;
    // Whether a sound is still being heard.
    virtual bool Playing() = 0;
};

// The bound sound libraries, made once on the sound thread.
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    // Nothing when no device can be opened now.
    virtual std::unique_ptr<SoundDevice> Open() = 0;
};

// Takes one message of the sound libraries; called on any of their threads.
using Note = std::function<void(std::string message)>;
// Binds the libraries; throws runtime::RuntimeError when they cannot be bound.
using MakeSystem = std::function<std::unique_ptr<SoundSystem>(const Note& note)>;

// How long the open device waits for the next sound. Tests replace it.
class IdleTimer {
public:
    virtual ~IdleTimer() = default;
    // On the sound thread, with lock held: waits on wake until asked() or the
    // idle time has passed; true when the time passed first.
    virtual bool Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                      const std::function<bool()>& asked) = 0;
};

class SoundThread {
public:
    // PipeWire's own suspend timeout for an idle sink.
    static constexpr std::chrono::seconds IdleTime{5};
    // What Close gives a thread that is free to close the device and end.
    static constexpr std::chrono::milliseconds EndGrace{250};

    explicit SoundThread(MakeSystem makeSystem, std::unique_ptr<IdleTimer> timer = nullptr);
    // Closes as Close does; a thread still held is left to the process's end.
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Binds the libraries, without opening the device.
    void Load();
    // Opens the device, so that a sound soon finds it open.
    void Prepare();
    // A request not yet started gives way to a newer one.
    void Play(std::string name);

    // Readable while TakeReports has something; -1 when none could be made.
    int ReportDescriptor() const;
    SoundReports TakeReports();

    // Ends the thread, which closes the device first, and joins it: true
    // when that took at most grace. False when the thread is held (inside
    // the sound libraries): the process must then end without running its
    // static destructors and library finalisers.
    bool Close(std::chrono::milliseconds grace = EndGrace);

private:
    struct State;
    void Ask(const std::function<void(State&)>& request);
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
    bool tried_ = false;  // to start the thread
};

}  // namespace sound
