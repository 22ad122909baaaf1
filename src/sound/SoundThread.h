// The thread that owns the sound device: every call hands it work and returns
// at once, so a slow file, a slow or wedged sound server or the loading of the
// sound stack never holds up the caller.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/RuntimeError.h"

namespace sound {

// What plays the sounds; made and used on the sound thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Ends the sound playing, then starts the named one; never throws.
    virtual void Play(const std::string& name) = 0;
};

// Makes the output: binds the libraries and opens the device. Throws
// runtime::RuntimeError when the libraries cannot be bound.
using MakeOutput = std::function<std::unique_ptr<SoundOutput>()>;
// Called on the sound thread.
using SoundErrorHandler = std::function<void(const runtime::RuntimeError& error)>;

class SoundThread {
public:
    explicit SoundThread(MakeOutput makeOutput);
    // Never waits for the thread, which may be held by the sound server: it
    // ends by itself once it is free again.
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Makes the output now, so that the first sound finds the device open.
    void Prepare();
    // A request not yet started gives way to a newer one.
    void Play(std::string name);
    // The output could not be made: reported once, at the first sound asked
    // for, never when only prepared.
    void SetErrorHandler(SoundErrorHandler handler);

private:
    struct State;
    void StartOnce();
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace sound
