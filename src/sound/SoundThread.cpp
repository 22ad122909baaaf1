#include "sound/SoundThread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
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
    // Detached: the state lives as long as either side needs it.
    std::thread([state = state_] {
        std::unique_ptr<SoundOutput> output;
        std::optional<runtime::RuntimeError> failure;
        bool failureReported = false;
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->wake.wait(lock, [&] {
                return state->stopping || state->prepareAsked || state->pending.has_value();
            });
            if (state->stopping) break;
            state->prepareAsked = false;
            const std::optional<std::string> name = std::exchange(state->pending, std::nullopt);
            lock.unlock();

            if (output == nullptr && !failure) {
                try {
                    output = state->makeOutput();
                } catch (const runtime::RuntimeError& error) {
                    failure = error;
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
    }).detach();
}

}  // namespace sound
