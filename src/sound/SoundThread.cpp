#include "sound/SoundThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

namespace sound {
namespace {

class RealIdleTimer : public IdleTimer {
public:
    bool Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
              const std::function<bool()>& asked) override {
        return !wake.wait_for(lock, SoundThread::IdleTime, asked);
    }
};

// Enough for every line a failed open writes; a flood beyond is dropped.
constexpr std::size_t MostMessages = 64;

}  // namespace

struct SoundThread::State {
    State(MakeSystem make, std::unique_ptr<IdleTimer> idle)
        : makeSystem(std::move(make)),
          timer(idle ? std::move(idle) : std::make_unique<RealIdleTimer>()),
          reportDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~State() {
        if (reportDescriptor >= 0) close(reportDescriptor);
    }

    // With mutex held.
    void Signal() const {
        const std::uint64_t one = 1;
        if (reportDescriptor >= 0) [[maybe_unused]]
            auto written = write(reportDescriptor, &one, 8);
    }
    bool Asked() const { return stopping || loadAsked || openAsked || pending.has_value(); }

    const MakeSystem makeSystem;
    const std::unique_ptr<IdleTimer> timer;
    const int reportDescriptor;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    bool loadAsked = false;
    bool openAsked = false;
    bool stopping = false;
    bool finished = false;
    std::optional<std::string> pending;  // only the newest request
    SoundReports reports;
};

SoundThread::SoundThread(MakeSystem makeSystem, std::unique_ptr<IdleTimer> timer)
    : state_(std::make_shared<State>(std::move(makeSystem), std::move(timer))) {}

SoundThread::~SoundThread() {
    if (!Close()) thread_.detach();  // the state lives as long as the thread needs it
}

void SoundThread::Load() {
    Ask([](State& state) { state.loadAsked = true; });
}

void SoundThread::Prepare() {
    Ask([](State& state) { state.openAsked = true; });
}

void SoundThread::Play(std::string name) {
    Ask([&name](State& state) { state.pending = std::move(name); });
}

void SoundThread::Ask(const std::function<void(State&)>& request) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        request(*state_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread(Run, state_);
            } catch (const std::system_error&) {
                return;  // no thread to be had: silent now, and the next call tries again
            }
        }
    }
    state_->wake.notify_one();
}

int SoundThread::ReportDescriptor() const { return state_->reportDescriptor; }

SoundReports SoundThread::TakeReports() {
    std::uint64_t count = 0;
    if (state_->reportDescriptor >= 0) {
        [[maybe_unused]] auto got = read(state_->reportDescriptor, &count, sizeof count);
    }
    const std::lock_guard lock(state_->mutex);
    return std::exchange(state_->reports, {});
}

bool SoundThread::Close(std::chrono::milliseconds grace) {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    if (!thread_.joinable()) return true;
    state_->wake.notify_one();
    if (!state_->ended.wait_for(lock, grace, [&] { return state_->finished; })) return false;
    lock.unlock();
    thread_.join();
    return true;
}

void SoundThread::Run(std::shared_ptr<State> state) {
    const Note note = [state](std::string message) {
        const std::lock_guard lock(state->mutex);
        if (state->reports.messages.size() == MostMessages) return;
        state->reports.messages.push_back(std::move(message));
        state->Signal();
    };
    std::unique_ptr<SoundSystem> system;
    std::unique_ptr<SoundDevice> device;
    std::optional<runtime::RuntimeError> failure;
    bool failureReported = false;
    bool unavailable = false;  // no system, and nothing to report
    const auto asked = [&] { return state->Asked(); };

    std::unique_lock lock(state->mutex);
    for (;;) {
        if (device == nullptr) {
            state->wake.wait(lock, asked);
        } else if (state->timer->Wait(lock, state->wake, asked)) {
            lock.unlock();
            if (!device->Playing()) device.reset();  // else a whole idle time more
            lock.lock();
            continue;
        }
        if (state->stopping) break;
        const bool open = std::exchange(state->openAsked, false);
        state->loadAsked = false;
        const std::optional<std::string> name = std::exchange(state->pending, std::nullopt);
        lock.unlock();

        if (system == nullptr && !failure && !unavailable) {
            try {
                system = state->makeSystem(note);
            } catch (const runtime::RuntimeError& error) {
                failure = error;
            } catch (const std::exception&) {
                unavailable = true;  // out of memory: silent, as a missing device is
            }
        }
        // A thread left to the process's end opens nothing more.
        const bool ending = [&] {
            const std::lock_guard check(state->mutex);
            return state->stopping;
        }();
        if (system != nullptr && device == nullptr && (open || name) && !ending) {
            try {
                device = system->Open();
            } catch (const std::exception&) {
                // Out of memory: no device now, the next sound tries again.
            }
        }
        if (name && device != nullptr) {
            try {
                device->Play(*name);
            } catch (const runtime::RuntimeError& error) {
                if (!failure) failure = error;
            } catch (const std::exception&) {
                // Out of memory in a decoder: that sound is silent, the next may play.
            }
        }

        lock.lock();
        if (name && failure && !failureReported) {
            failureReported = true;
            state->reports.failure = *failure;
            state->Signal();
        }
    }
    lock.unlock();
    device.reset();
    system.reset();
    lock.lock();
    state->finished = true;
    state->ended.notify_all();
}

}  // namespace sound
