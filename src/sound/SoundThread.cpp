#include "sound/SoundThread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace sound {

struct SoundThread::State {
    explicit State(MakeOutput make) : makeOutput(std::move(make)) {}

    const MakeOutput makeOutput;
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool prepareAsked = false;
    bool stopping = false;
    std::optional<std::string> pending;  // only the newest request
    SoundErrorHandler errorHandler;
};

SoundThread::SoundThread(MakeOutput makeOutput)
    : state_(std::make_shared<State>(std::move(makeOutput))) {}

SoundThread::~SoundThread() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->errorHandler = nullptr;
    }
    state_->wake.notify_one();
}

void SoundThread::Prepare() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->prepareAsked = true;
    }
    StartOnce();
    state_->wake.notify_one();
}

void SoundThread::Play(std::string name) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->pending = std::move(name);
    }
    StartOnce();
    state_->wake.notify_one();
}

void SoundThread::SetErrorHandler(SoundErrorHandler handler) {
    const std::lock_guard lock(state_->mutex);
    state_->errorHandler = std::move(handler);
}

void SoundThread::StartOnce() {
    {
        const std::lock_guard lock(state_->mutex);
        if (std::exchange(state_->started, true)) return;
    }
    try {
        // Detached: the state lives as long as either side needs it.
        std::thread(Run, state_).detach();
    } catch (const std::system_error&) {
        // No thread to be had: silent now, and the next sound tries again.
        const std::lock_guard lock(state_->mutex);
        state_->started = false;
    }
}

void SoundThread::Run(std::shared_ptr<State> state) {
    std::unique_ptr<SoundOutput> output;
    std::optional<runtime::RuntimeError> failure;
    bool failureReported = false;
    bool unavailable = false;  // no output, and nothing to report
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] {
            return state->stopping || state->prepareAsked || state->pending.has_value();
        });
        if (state->stopping) break;
        state->prepareAsked = false;
        const std::optional<std::string> name = std::exchange(state->pending, std::nullopt);
        lock.unlock();

        if (output == nullptr && !failure && !unavailable) {
            try {
                output = state->makeOutput();
            } catch (const runtime::RuntimeError& error) {
                failure = error;
            } catch (const std::exception&) {
                unavailable = true;  // out of memory: silent, as a missing device is
            }
        }
        if (name && output != nullptr) {
            try {
                output->Play(*name);
            } catch (const std::exception&) {
                // Out of memory in a decoder: that sound is silent, the next may play.
            }
        }

        lock.lock();
        if (name && failure && !failureReported && state->errorHandler) {
            failureReported = true;
            const SoundErrorHandler handler = state->errorHandler;
            lock.unlock();
            handler(*failure);
            lock.lock();
        }
    }
    lock.unlock();
    output.reset();
}

}  // namespace sound
